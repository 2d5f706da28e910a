// The main window's commands against the simulated controller through the real
// communication library: connect and its messages, disconnect, save and load.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gui/AppFixture.h"
#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "components/data/SerialData.h"
#include "ecusim/SimulatorProcess.h"
#include "platform/NumberText.h"
#include "platform/widgets/PanelStatusBar.h"

using namespace vzt;
using vzt::test::AppFixture;

namespace {

class CommandsTest : public AppFixture {
 protected:
  // Undoes what StartSimulator set: the device variable and the forced decimal separator.
  void TearDown() override {
    AppFixture::TearDown();  // the library lets go of the line before the simulator stops
    unsetenv("SERQOR_DEVICE");
    SetDecimalSeparator('\0');
  }

  void StartSimulator(std::vector<std::string> args = {}) {
    // The separator is set before the window is built and put back to '\0' in TearDown.
    SetDecimalSeparator('.');
    // The simulator's EEPROM image file is added after any arguments the caller gave.
    args.insert(args.end(), {"--eeprom", simulator.EepromPath()});
    ASSERT_TRUE(simulator.Start(args));
    // SERQOR_DEVICE names the simulator's line to the communication library, so connect goes
    // there.
    setenv("SERQOR_DEVICE", simulator.LinkPath().c_str(), 1);
    Create();
    ShowMain();
  }

  void ConnectKey() {
    PressShortcut(Qt::Key_C, Qt::ControlModifier);
    ProcessEvents();
  }

  bool Open() const {
    TQorConnection* c = module->QorConnection();
    // Open needs both the library loaded and its link reporting open; a failed connect also
    // unloads the library.
    return c->LibraryLoaded() && c->Link()->IsOpen() != 0;
  }

  void ExpectOneError(const QString& text, const QString& caption, MessageOwner owner) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].caption, caption);
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].parent, form.get());
  }

  TQorNumber& N(const char* name) { return *module->Number(name); }

  SimulatorProcess simulator;
};

// ------------------------------------------------------------------ connect

struct ConnectCase {
  const char* what;
  std::vector<std::string> args;
  // The message's text ids, joined by line feeds; none for no message.
  std::vector<int> message;
  bool connected;
};

// PrintTo makes gtest show the case's name instead of its raw bytes.
void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.what; }

class ConnectTest : public CommandsTest, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(ConnectTest, ConnectCommandReportsTheResult) {
  StartSimulator(GetParam().args);
  ConnectKey();
  EXPECT_EQ(Open(), GetParam().connected);
  EXPECT_EQ(module->QorConnection()->LibraryLoaded(), GetParam().connected) << "a failed attempt unloads the library";
  if (GetParam().message.empty()) {
    EXPECT_TRUE(boxes.empty());
  } else {
    QStringList lines;
    for (int id : GetParam().message) lines << Text(id);
    // A message of two or more ids ends with an error code line; a single id, as in OtherKind,
    // stands alone.
    if (GetParam().message.size() > 1) lines << "(ERR.CODE: C01)";
    ExpectOneError(lines.join('\n'), form->windowTitle(), MessageOwner::MainWindow);
  }
  PanelStatusBar& bar = *form->StatusBar();
  EXPECT_EQ(bar.PanelText(0), Text(GetParam().connected ? 9 : 10));
  EXPECT_EQ(bar.PanelText(1), GetParam().connected ? "PORT: USB" : "");
  // The controller by kind, pair and serial number; its record's hex on the line below.
  EXPECT_EQ(bar.toolTip().contains(" 36/24, "), GetParam().connected) << bar.toolTip().toStdString();
  EXPECT_EQ(bar.toolTip().contains("\n08"), GetParam().connected) << bar.toolTip().toStdString();
  EXPECT_EQ(form->Action("ActionConnect")->isEnabled(), !GetParam().connected);
  EXPECT_EQ(form->Action("ActionDisconnect")->isEnabled(), GetParam().connected);
  // Connect must leave no busy cursor and no wait window behind, whatever the outcome.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(module->CurrentWaitWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, ConnectTest,
    ::testing::Values(ConnectCase{"Accepted", {}, {}, true},
                      ConnectCase{"NoAnswer", {"--silent"}, {16, 17}, false},
                      ConnectCase{"OtherKind", {"--kind", "9"}, {104}, false},
                      ConnectCase{"WrongPairSaysNothing", {"--ident", "1,2"}, {}, false}),
    [](const auto& info) { return std::string(info.param.what); });

// A device that cannot be opened is named with the reason, instead of "no answer".
TEST_F(CommandsTest, ConnectNamesTheDeviceThatDidNotOpen) {
  const std::string missing = "/nonexistent/ttyUSB0";
  setenv("SERQOR_DEVICE", missing.c_str(), 1);
  Create();
  ShowMain();
  ConnectKey();
  EXPECT_FALSE(Open());
  // replace swaps every literal "%1" in the text for the path.
  ExpectOneError(Text(162).replace("%1", QString::fromStdString(missing)) + "\n(ERR.CODE: C04)",
                 form->windowTitle(), MessageOwner::MainWindow);
}

TEST_F(CommandsTest, ConnectSaysThatAnotherProgramHoldsTheDevice) {
  StartSimulator();
  // Another program of ours holds the line, as the library itself would.
  const int held = ::open(simulator.LinkPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  ConnectKey();
  ::close(held);
  EXPECT_FALSE(Open());
  ExpectOneError(Text(161).replace("%1", QString::fromStdString(simulator.LinkPath())) +
                     "\n(ERR.CODE: C03)",
                 form->windowTitle(), MessageOwner::MainWindow);
  boxes.clear();
  ConnectKey();
  EXPECT_TRUE(Open()) << "free once the other program let go";
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CommandsTest, ConnectingAgainWhileConnectedChangesNothing) {
  StartSimulator();
  ConnectKey();
  ASSERT_TRUE(Open());
  // ActionConnectExecute is called directly, regardless of the action being disabled while
  // connected; with the link open it must neither reconnect nor show a box.
  form->ActionConnectExecute();  // as the configuration window's popup menu would
  ProcessEvents();
  EXPECT_TRUE(Open());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CommandsTest, WithoutTheLibraryConnectSaysNothing) {
  Create({}, "NoSuchLinkLibrary.dll");
  ShowMain();
  ConnectKey();
  // With no library loaded, connect shows no box and the status keeps the literal not-connected
  // text.
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(module->QorConnection()->LibraryLoaded());
  EXPECT_EQ(form->StatusBar()->PanelText(0), "Centralina non connessa");
}

TEST_F(CommandsTest, DisconnectClosesTheLinkAndTheStatusFollows) {
  StartSimulator();
  ConnectKey();
  ASSERT_TRUE(Open());
  PressShortcut(Qt::Key_D, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_FALSE(Open());
  // Disconnect closes only the link; the library stays loaded.
  EXPECT_TRUE(module->QorConnection()->LibraryLoaded());
  EXPECT_EQ(form->StatusBar()->PanelText(0), Text(10));
  EXPECT_EQ(form->StatusBar()->PanelText(1), "");
  EXPECT_TRUE(form->Action("ActionConnect")->isEnabled());
  EXPECT_FALSE(form->Action("ActionDisconnect")->isEnabled());
}

// ------------------------------------------------------------------ save and load

TEST_F(CommandsTest, SaveThenLoadRestoresTheControllerAndTheRefresherState) {
  StartSimulator();
  ConnectKey();
  ASSERT_TRUE(Open());
  ASSERT_TRUE(N("GiriCutOff").SetInt(2000));
  ASSERT_TRUE(N("TempoSovrapposizione").SetDouble(0.6));
  // The value is read back after the set, so the later comparison uses what the controller holds
  // rather than the number asked for.
  const int savedCutOff = N("GiriCutOff").GetInt();
  module->DataRefresher()->SetEnabled(true);
  ASSERT_TRUE(RefresherSettlesAt(true));

  // fileName is set before each file command and is the path that command then uses, as the exists
  // check below shows.
  fileName = QString::fromStdString(simulator.PathOf("saved.vmx"));
  PressShortcut(Qt::Key_F2);
  ASSERT_TRUE(std::filesystem::exists(simulator.PathOf("saved.vmx")));
  EXPECT_TRUE(RefresherSettlesAt(true));
  // A save says where it went: the wait window alone flashes by too fast to read.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, MessageIcon::Information);
  EXPECT_EQ(boxes[0].text, Text(453).arg(fileName));
  boxes.clear();

  ASSERT_TRUE(N("GiriCutOff").SetInt(1000));
  ASSERT_TRUE(N("TempoSovrapposizione").SetDouble(0.2));
  // The refresher is turned off before the load, so the test shows that load leaves it as it found
  // it, not as it was when saved.
  module->DataRefresher()->SetEnabled(false);
  ASSERT_TRUE(RefresherSettlesAt(false));
  PressShortcut(Qt::Key_F3);
  EXPECT_EQ(N("GiriCutOff").GetInt(), savedCutOff);
  EXPECT_DOUBLE_EQ(N("TempoSovrapposizione").GetDouble(), 0.6);
  EXPECT_TRUE(RefresherSettlesAt(false));
  EXPECT_EQ(asked, (std::vector{FileDialogKind::Save, FileDialogKind::Open}));
  EXPECT_TRUE(boxes.empty());

  // Reading the number back from the controller shows that the file's value was written to it.
  ASSERT_TRUE(N("GiriCutOff").Load());
  EXPECT_EQ(N("GiriCutOff").GetInt(), savedCutOff) << "the controller holds the file's value";
}

TEST_F(CommandsTest, FileCommandsReportTheirFailures) {
  StartSimulator();
  ConnectKey();
  ASSERT_TRUE(Open());
  module->DataRefresher()->SetEnabled(true);
  ASSERT_TRUE(RefresherSettlesAt(true));

  // A folder that does not exist makes the save fail.
  fileName = QString::fromStdString(simulator.PathOf("no-such-folder/saved.vmx"));
  PressShortcut(Qt::Key_F2);
  ExpectOneError(Text(96), Text(97), MessageOwner::Application);
  EXPECT_TRUE(RefresherSettlesAt(true)) << "back as it was, whatever the result";

  boxes.clear();
  const int before = N("GiriCutOff").GetInt();
  // A file that is not a configuration must leave the controller's value untouched.
  std::ofstream(simulator.PathOf("junk.vmx")) << "not a configuration file";
  fileName = QString::fromStdString(simulator.PathOf("junk.vmx"));
  PressShortcut(Qt::Key_F3);
  ASSERT_EQ(boxes.size(), 1u);
  // Why first, naming the file; then the general sentence.
  EXPECT_TRUE(boxes[0].text.startsWith(fileName + ": ")) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].text.endsWith("\n" + Text(98))) << boxes[0].text.toStdString();
  EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
  EXPECT_EQ(N("GiriCutOff").GetInt(), before);
  EXPECT_TRUE(RefresherSettlesAt(true));
}

}  // namespace
