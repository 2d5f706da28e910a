// The File menu's report entries on a data module with an in-process controller: the PDF
// they save, what they say when it cannot be saved, and the pages a printer receives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QPrinter>
#include <filesystem>

#include "gui/report/ReportActions.h"
#include "components/comm/QorConnection.h"
#include "components/translator/Translator.h"
#include "datamodule/DataModuleFixture.h"
#include "platform/Library.h"
#include "report/PdfText.h"
#include "report/ReportDocument.h"

using namespace vzt;
namespace fs = std::filesystem;

namespace {

// A data module connected to an in-process link, with report actions whose file dialog is replaced
// by a stub.
class ReportActionsTest : public vzt::test::DataModuleTest {
 protected:
  void SetUp() override {
    // The folder is emptied first so that files left by an earlier run with the same id cannot
    // satisfy the checks.
    folder = fs::temp_directory_path() / ("vzt_rpa_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // English texts are loaded so the captions and messages below can be compared word for word.
    module->Translator()->SetDllName(ProgramFolder() + "/Dizionario/Languages.dll");
    module->Translator()->LoadLanguageLibrary();
    module->Translator()->SetLanguage(1);  // English
    module->ResetAll();
    // The link must be attached before Connect; unless Connect returns kConnectDone the report
    // would have no controller data.
    module->QorConnection()->AttachLink(&link);
    ASSERT_EQ(module->Connect(4, 0), kConnectDone);
    // Restore points are kept under the temporary folder; the actions get no parent window.
    actions = std::make_unique<ReportActions>(*module, host, RestorePointStore(folder / "points"),
                                              [] { return QString(); }, nullptr);
    // The stub records what the dialog was asked to show and returns chosen; an empty chosen acts
    // as a cancelled dialog.
    actions->askFile = [this](QWidget*, const QString& caption, const QString& filter) {
      askedCaption = caption;
      askedFilter = filter;
      return chosen;
    };
  }
  void TearDown() override {
    // The actions go before the folder they may still use.
    actions.reset();
    fs::remove_all(folder);
  }

  std::unique_ptr<ReportActions> actions;
  fs::path folder;
  QString chosen, askedCaption, askedFilter;
};

TEST_F(ReportActionsTest, TheEntriesGoBeforeExitInTheInterfaceLanguage) {
  QMenu menu;
  QAction* exit = menu.addAction("Exit");
  // AddTo puts its entries before the given action, and ApplyTexts later retranslates them in the
  // current language.
  actions->AddTo(&menu, exit);
  ASSERT_EQ(menu.actions().size(), 3);
  EXPECT_EQ(menu.actions()[0]->text(), "Report…");
  EXPECT_EQ(menu.actions()[1]->text(), "Print…");
  EXPECT_EQ(menu.actions()[2], exit);
  module->Translator()->SetLanguage(0);  // Italian
  actions->ApplyTexts();
  EXPECT_EQ(actions->ReportAction()->text(), "Rapporto…");
  EXPECT_EQ(actions->PrintAction()->text(), "Stampa…");
}

TEST_F(ReportActionsTest, SavesTheReportWhereTheUserChose) {
  chosen = QString::fromStdString((folder / "job.pdf").string());
  actions->ReportAction()->trigger();
  EXPECT_EQ(askedCaption, "Save the report");
  EXPECT_EQ(askedFilter, "PDF documents (*.pdf)");
  // Squeezing the extracted text lets the check find phrases however the PDF splits them.
  const std::string text = test::Squeezed(test::PdfText(folder / "job.pdf"));
  EXPECT_NE(text.find("Service report"), std::string::npos) << text;
  EXPECT_NE(text.find("kind 8, identification 36/24"), std::string::npos) << text;
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ReportActionsTest, ACancelledDialogWritesNothingAndAFailedWriteSaysWhy) {
  // With chosen still empty the dialog counts as cancelled: nothing is written and no message is
  // shown.
  actions->SaveReport();
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_TRUE(host.messages.empty());

  // A folder that does not exist makes the write fail; the single error names the chosen path, and
  // the folder is not created.
  chosen = QString::fromStdString((folder / "missing" / "job.pdf").string());
  actions->SaveReport();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].icon, MessageIcon::Error);
  const QString text = QString::fromStdU16String(host.messages[0].text);
  EXPECT_TRUE(text.startsWith("The report could not be written to " + chosen)) << text.toStdString();
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

// Each page reaches the printer as one picture of the whole sheet.
TEST_F(ReportActionsTest, PrintsEveryPage) {
  ReportData data;
  data.groups = {{"Vehicle Configuration", {{"Ignition Type", "0 (4 cylinders)", ""}}}};
  data.differencesHeading = "Differences";
  // Eighty difference rows on top of one group fill two pages.
  for (int i = 0; i < 80; ++i) data.differences.push_back({"Parameter " + std::to_string(i), "1", "2"});
  const ReportDocument document(data);
  ASSERT_EQ(document.PageCount(), 2);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((folder / "printed.pdf").string()));
  printer.setFullPage(true);
  ASSERT_TRUE(PrintDocument(document, printer));
  const std::string text = test::PdfText(folder / "printed.pdf");
  // The extracted text holds one form feed per page, and the file size shows real page content was
  // printed.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << "one form feed a page";
  EXPECT_GT(fs::file_size(folder / "printed.pdf"), 10000u);
}

}  // namespace
