// The USB serial adapters in the windows, with simulators on pseudo-terminals standing for
// them (a stand-in library lists them from a file): the communication menu lists them and
// connects on the one picked, and a reconnect goes past another controller on the lost
// adapter to the same controller on another one.

#include <QAction>
#include <QMenu>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "gui/AppFixture.h"
#include "gui/main/AdapterMenu.h"
#include "gui/main/LinkAdapters.h"
#include "components/comm/QorConnection.h"
#include "ecusim/SimulatorProcess.h"
#include "platform/widgets/PanelStatusBar.h"

using namespace vzt;
using namespace std::chrono_literals;
using vzt::test::AppFixture;

namespace {

constexpr char kAdapterLibrary[] = "TestAdapterLink.dll";

class AdapterMenuTest : public AppFixture {
 protected:
  void TearDown() override {
    AppFixture::TearDown();  // the library lets go of the lines before the simulators stop
    unsetenv("VZT_TEST_ADAPTERS");
  }

  // The two links as the library lists them, in this order.
  void ListAdapters(const std::string& first, const std::string& second) {
    const std::string file = ours.PathOf("adapters.txt");
    std::ofstream(file) << first << "\t\t0403:6001\tFTDI\tFT232R USB UART\tA1\tftdi_sio\n"
                        << second << "\t\t1a86:7523\t\tCH340\t\tch341\n";
    setenv("VZT_TEST_ADAPTERS", file.c_str(), 1);
  }

  QMenu& CommunicationMenu() { return *form->findChild<QMenu*>("MenuComunicazione"); }

  // The menu as the user opens it: the entries after the automatic search.
  QList<QAction*> OpenMenu() {
    QMenu& menu = CommunicationMenu();
    Q_EMIT menu.aboutToShow();
    QList<QAction*> entries;
    for (QAction* action : menu.actions())
      if (action->objectName().startsWith("MenuAdapter")) entries << action;
    return entries;
  }

  bool Open() const { return module->QorConnection()->LinkOpen(); }

  bool PumpUntil(std::chrono::milliseconds limit, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }

  SimulatorProcess ours, other, oursAgain;
};

TEST_F(AdapterMenuTest, TheMenuListsTheAdaptersAndConnectsOnThePickedOne) {
  ASSERT_TRUE(ours.Start());
  ASSERT_TRUE(other.Start({"--serial", "7"}));
  ListAdapters(ours.LinkPath(), other.LinkPath());
  Create({}, kAdapterLibrary);
  ShowMain();

  QList<QAction*> entries = OpenMenu();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0]->text(), Text(501).arg("FT232R USB UART (" + QString::fromStdString(ours.LinkPath()) + ")"));
  EXPECT_EQ(entries[1]->text(), Text(501).arg("CH340 (" + QString::fromStdString(other.LinkPath()) + ")"));
  const QList<QAction*> all = CommunicationMenu().actions();
  EXPECT_EQ(all.indexOf(entries[0]), all.indexOf(form->Action("ActionConnect")) + 1) << "beside the automatic search";
  EXPECT_EQ(OpenMenu().size(), 2) << "listed afresh, not added again";

  // The automatic search would find the first; the pick is the only one tried.
  OpenMenu()[1]->trigger();
  ProcessEvents();
  ASSERT_TRUE(Open());
  EXPECT_EQ(module->QorConnection()->LinkDevice(), other.LinkPath());
  EXPECT_EQ(RememberedAdapter(), other.LinkPath()) << "the CLI's setting";
  EXPECT_EQ(form->StatusBar()->PanelText(1), "PORT: USB");
  EXPECT_TRUE(form->StatusBar()->toolTip().endsWith(
      "\n" + Text(503).arg("CH340, " + QString::fromStdString(other.LinkPath()))))
      << form->StatusBar()->toolTip().toStdString();
  for (QAction* entry : OpenMenu()) EXPECT_FALSE(entry->isEnabled()) << "no connect while connected";

  // The next automatic connect tries the remembered adapter first.
  form->ActionDisconnectExecute();
  ProcessEvents();
  form->ActionConnectExecute();
  ProcessEvents();
  ASSERT_TRUE(Open());
  EXPECT_EQ(module->QorConnection()->LinkDevice(), other.LinkPath());
  form->ActionDisconnectExecute();
}

TEST_F(AdapterMenuTest, WithoutAdaptersTheAutomaticSearchStaysAlone) {
  struct Case {
    const char* what;
    const char* library;
    bool listed;  // the library can list adapters
  };
  for (const Case& c : {Case{"a library that lists none", kAdapterLibrary, true},
                        Case{"no library to ask", "NoSuchLibrary.dll", false}}) {
    std::ofstream(ours.PathOf("adapters.txt"));
    setenv("VZT_TEST_ADAPTERS", ours.PathOf("adapters.txt").c_str(), 1);
    Create({}, c.library);
    const QList<QAction*> entries = OpenMenu();
    if (c.listed) {
      ASSERT_EQ(entries.size(), 1) << c.what;
      EXPECT_EQ(entries[0]->text(), Text(502)) << c.what;
      EXPECT_FALSE(entries[0]->isEnabled()) << c.what;
    } else {
      EXPECT_TRUE(entries.empty()) << c.what;
    }
    Destroy();
  }
}

// The controller was moved to the other adapter and another one sits on the first.
TEST_F(AdapterMenuTest, AReconnectGoesPastAnotherControllerToOursOnAnotherAdapter) {
  oursAgain.SetLinkPath(oursAgain.PathOf("second-adapter"));
  ListAdapters(ours.LinkPath(), oursAgain.LinkPath());
  ASSERT_TRUE(ours.Start({"--unplug-after-ms", "3000"}));
  Create({}, kAdapterLibrary);
  ShowMain();
  form->ActionConnectExecute();
  ProcessEvents();
  ASSERT_TRUE(Open());
  ASSERT_EQ(module->QorConnection()->LinkDevice(), ours.LinkPath());

  ASSERT_TRUE(PumpUntil(20s, [this] { return form->Reconnecting(); }));
  ASSERT_TRUE(ours.WaitExit(10000));
  other.SetLinkPath(ours.LinkPath());
  ASSERT_TRUE(other.Start({"--serial", "7"}));
  ASSERT_TRUE(oursAgain.Start());
  ASSERT_TRUE(PumpUntil(15s, [this] { return Open(); }));
  EXPECT_EQ(module->QorConnection()->LinkDevice(), oursAgain.LinkPath());
  EXPECT_FALSE(form->Reconnecting());
  EXPECT_TRUE(boxes.empty()) << "ours is back: nothing to tell";
  form->ActionDisconnectExecute();
}

}  // namespace
