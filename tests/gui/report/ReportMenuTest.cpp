// The report entries in the main window's File menu, as the program puts them there: before
// Exit, and in the language the user picks.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include "gui/AppFixture.h"
#include "gui/report/ReportActions.h"

using namespace vzt;
using vzt::test::AppFixture;

namespace {

class ReportMenuTest : public AppFixture {
 protected:
  void Install() {
    report = std::make_unique<ReportActions>(*module, host, RestorePointStore(QDir::tempPath().toStdString()),
                                             [] { return QString(); }, form.get());
    report->AddTo(FileMenu(), form->Action("ActionEsci"));
    form->onTextsApplied = [this] { report->ApplyTexts(); };
  }
  void TearDown() override {
    if (form) form->onTextsApplied = nullptr;
    report.reset();
    AppFixture::TearDown();
  }
  QMenu* FileMenu() const { return form->menuBar()->findChild<QMenu*>("MenuFile"); }

  std::unique_ptr<ReportActions> report;
};

TEST_F(ReportMenuTest, FollowsTheLanguageTheUserPicks) {
  Create();
  Install();
  ShowMain();
  const QList<QAction*> entries = FileMenu()->actions();
  const auto at = entries.indexOf(report->ReportAction());
  ASSERT_GE(at, 0);
  EXPECT_EQ(entries.value(at + 1), report->PrintAction());
  EXPECT_EQ(entries.value(at + 2), form->Action("ActionEsci"));
  EXPECT_EQ(report->ReportAction()->text(), "Rapporto…");

  form->ToolButtonLingueClick(1);  // English
  EXPECT_EQ(report->ReportAction()->text(), "Report…");
  EXPECT_EQ(report->PrintAction()->text(), "Print…");

  // For the documentation: the File menu open.
  QDir().mkpath(VZT_SCREENSHOT_DIR);
  FileMenu()->popup(form->mapToGlobal(QPoint(0, form->menuBar()->height())));
  ProcessEvents();
  EXPECT_TRUE(FileMenu()->grab().save(QString(VZT_SCREENSHOT_DIR) + "/report-menu.png"));
  FileMenu()->hide();
}

}  // namespace
