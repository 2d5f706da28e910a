// The main menu window: keys, mouse, commands, link state, status bar, language, scaling.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "gui/AppFixture.h"
#include "gui/main/AutoReconnect.h"
#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "fixtures/FakeLink.h"
#include "platform/widgets/PanelStatusBar.h"

using namespace vzt;
using vzt::test::AppFixture;

namespace {

// The colour a status bar panel must have after a link-state message reports an open link; kRed
// stands for a closed link, for the selected entry, and for a connection text that no message has
// coloured yet.
const QColor kGreen(0, 128, 0);
const QColor kRed(Qt::red);

// Reads the WindowText role of the label's palette, which is the role ExpectMarked compares with
// red and white.
QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// Builds on AppFixture, which provides the form, config, module and the recorded dialogs and
// boxes; each test creates the window itself, and some destroy and recreate it to check what a new
// start keeps.
class FormMainTest : public AppFixture {
 protected:
  // Tests that must act between creating and showing, such as attaching an open link before the
  // window appears, call Create and ShowMain separately instead.
  void CreateShown(FormMainOptions options = {}) {
    Create(std::move(options));
    ShowMain();
  }

  // Keys go through PressShortcut, so they reach the window the way the window's shortcuts receive
  // them.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { PressShortcut(key, modifiers); }

  // Sends a synthetic MouseMove with no button held at (5,5) inside the entry's label, so hovering
  // is checked without any click.
  void MoveMouseOver(int entry) {
    QLabel* label = form->EntryLabel(entry);
    const QPointF inside(5, 5);
    QMouseEvent move(QEvent::MouseMove, inside, label->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(label, &move);
  }

  // Exactly the selected entry is marked, and the hidden arrow stands beside it.
  void ExpectMarked(int selected) {
    EXPECT_EQ(form->SelectedIndex(), selected);
    // Every entry is checked, not just the selected one, so a mark left on the previously selected
    // entry also fails.
    for (int i = 0; i < TFormMain::kMenuCount; ++i) {
      QLabel* label = form->EntryLabel(i);
      EXPECT_EQ(label->font().underline(), i == selected) << "entry " << i;
      EXPECT_EQ(TextColour(label), i == selected ? kRed : QColor(Qt::white)) << "entry " << i;
    }
    // Only the arrow's vertical position is compared here; its horizontal offset is checked by the
    // layout test.
    EXPECT_EQ(form->Label("LabelFreccia")->y(), form->EntryLabel(selected)->y());
    EXPECT_TRUE(form->Label("LabelFreccia")->isHidden());
  }

  // Link-state tests read this bar as well as the main window's, because both must show the same
  // state.
  PanelStatusBar& ConfigStatusBar() { return *config->Window().StatusBar(); }

  test::FakeLink link;  // outlives the data module that uses it
};

// ------------------------------------------------------------------ keys

struct ArrowCase {
  // Names the case in test output through PrintTo and the instantiation's name generator.
  const char* what;
  // Pressed in order, starting from entry 0, which is selected when the window first shows.
  std::vector<Qt::Key> keys;
  int selected;
};

// Lets gtest print the case's name, instead of its raw bytes, when a parameterised test fails.
void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.what; }

class ArrowKeysTest : public FormMainTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowKeysTest, SelectAndMarkTheEntry) {
  CreateShown();
  ExpectMarked(0);
  for (Qt::Key key : GetParam().keys) Press(key);
  ExpectMarked(GetParam().selected);
}

// Selection wraps around the four entries: Up from 0 lands on 3, and four Downs go 0→1→2→3→0.
INSTANTIATE_TEST_SUITE_P(
    Menu, ArrowKeysTest,
    ::testing::Values(ArrowCase{"DownSelectsTheNext", {Qt::Key_Down}, 1},
                      ArrowCase{"UpFromTheFirstSelectsExit", {Qt::Key_Up}, 3},
                      ArrowCase{"DownFromExitSelectsTheFirst", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 0},
                      ArrowCase{"UpWalksBackwards", {Qt::Key_Up, Qt::Key_Up}, 2},
                      ArrowCase{"DownThenUpComesBack", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 1}),
    [](const auto& info) { return std::string(info.param.what); });

// A plain Q must be ignored, so only the Alt modifier closes the window.
TEST_F(FormMainTest, AltQClosesTheProgramAndQAloneDoesNot) {
  CreateShown();
  Press(Qt::Key_Q);
  EXPECT_TRUE(form->isVisible());
  Press(Qt::Key_Q, Qt::AltModifier);
  EXPECT_FALSE(form->isVisible());
}

// ------------------------------------------------------------------ commands

enum class Outcome { ConfigShown, SaveAsked, OpenAsked, Closed, Nothing };

// Declared ahead so that CommandCase can hold a pointer to a function taking CommandTest before
// the class is defined.
class CommandTest;

struct CommandCase {
  const char* what;
  // Performs the user's input; captureless lambdas convert to this plain function pointer.
  void (*act)(CommandTest&);
  Outcome outcome;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.what; }

class CommandTest : public FormMainTest, public ::testing::WithParamInterface<CommandCase> {
 public:
  // Public wrappers let the case lambdas drive the protected Press.
  void Key(Qt::Key key) { Press(key); }
  // Relies on entry 0 being selected at the start: pressing Down `entry` times, then Return, runs
  // that entry.
  void EnterOn(int entry) {
    for (int i = 0; i < entry; ++i) Press(Qt::Key_Down);
    Press(Qt::Key_Return);
  }
  void Click(int entry) { QTest::mouseClick(form->EntryLabel(entry), Qt::LeftButton, {}, QPoint(5, 5)); }

  // Outcomes are ranked: a shown configuration window wins because the test has already rejected
  // it by now; then a closed main window; then the recorded file dialogs. Save maps to SaveAsked
  // and any other kind to OpenAsked.
  Outcome Observe(bool configShown) const {
    if (configShown) return Outcome::ConfigShown;
    if (!form->isVisible()) return Outcome::Closed;
    if (asked.empty()) return Outcome::Nothing;
    // More than one recorded dialog fails the test, but the outcome is still taken from the first
    // one.
    EXPECT_EQ(asked.size(), 1u) << "one dialog per command";
    return asked[0] == FileDialogKind::Save ? Outcome::SaveAsked : Outcome::OpenAsked;
  }
};

TEST_P(CommandTest, RunsTheEntrysCommand) {
  CreateShown();
  bool configShown = false, refresherOnMeanwhile = false;
  // Queued before the command runs. When F1 shows the configuration window in its own loop, this
  // timer fires inside that loop, records the refresher state and rejects the window so that act
  // can return. For any other command it fires in ProcessEvents, finds the window hidden and does
  // nothing.
  QTimer::singleShot(0, [&] {
    if (!config->Dialog().isVisible()) return;
    configShown = true;
    refresherOnMeanwhile = RefresherSettlesAt(true);
    config->Dialog().reject();
  });
  GetParam().act(*this);
  ProcessEvents();
  EXPECT_EQ(Observe(configShown), GetParam().outcome);
  // The refresher must be on while the configuration window is open, and must not be found on for
  // any other command.
  EXPECT_EQ(refresherOnMeanwhile, configShown) << "the refresher runs while the window is open";
  // Whatever the command, the refresher is off again once it has finished.
  EXPECT_TRUE(RefresherSettlesAt(false));
  EXPECT_TRUE(boxes.empty());
}

// Enter on entries 0, 1, 2 and 3 gives the same outcomes as F1, F2, F3 and F5; F4 is bound to
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Menu, CommandTest,
    ::testing::Values(
        CommandCase{"F1", [](CommandTest& t) { t.Key(Qt::Key_F1); }, Outcome::ConfigShown},
        CommandCase{"F2", [](CommandTest& t) { t.Key(Qt::Key_F2); }, Outcome::SaveAsked},
        CommandCase{"F3", [](CommandTest& t) { t.Key(Qt::Key_F3); }, Outcome::OpenAsked},
        CommandCase{"F4DoesNothing", [](CommandTest& t) { t.Key(Qt::Key_F4); }, Outcome::Nothing},
        CommandCase{"F5", [](CommandTest& t) { t.Key(Qt::Key_F5); }, Outcome::Closed},
        CommandCase{"EnterOnEntry0", [](CommandTest& t) { t.EnterOn(0); }, Outcome::ConfigShown},
        CommandCase{"EnterOnEntry1", [](CommandTest& t) { t.EnterOn(1); }, Outcome::SaveAsked},
        CommandCase{"EnterOnEntry2", [](CommandTest& t) { t.EnterOn(2); }, Outcome::OpenAsked},
        CommandCase{"EnterOnEntry3", [](CommandTest& t) { t.EnterOn(3); }, Outcome::Closed},
        CommandCase{"ClickOnEntry0", [](CommandTest& t) { t.Click(0); }, Outcome::ConfigShown},
        CommandCase{"ClickOnEntry2", [](CommandTest& t) { t.Click(2); }, Outcome::OpenAsked},
        CommandCase{"ClickOnEntry3", [](CommandTest& t) { t.Click(3); }, Outcome::Closed}),
    [](const auto& info) { return std::string(info.param.what); });

// Hovering the already selected entry changes nothing. The Down from 2 to 3 shows that hovering
// also moved the keyboard selection.
TEST_F(FormMainTest, MouseOverAnEntrySelectsItAndLeavesTheSelectedOneAlone) {
  CreateShown();
  MoveMouseOver(2);
  ExpectMarked(2);
  MoveMouseOver(2);
  ExpectMarked(2);
  Press(Qt::Key_Down);
  ExpectMarked(3);
  EXPECT_TRUE(asked.empty()) << "moving does not execute";
}

// The refresher is turned on first, so the test can tell that cancelling the save dialog (one
// dialog recorded, nothing chosen) leaves it on.
TEST_F(FormMainTest, CancelledFileDialogLeavesTheRefresherAsItWas) {
  CreateShown();
  module->DataRefresher()->SetEnabled(true);
  ASSERT_TRUE(RefresherSettlesAt(true));
  Press(Qt::Key_F2);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(module->DataRefresher()->GetEnabled());
  EXPECT_TRUE(module->PauseRefresher());
}

// ------------------------------------------------------------------ link state

struct PortCase {
  // Handed to the fake link; `shown` is the text expected after "PORT: ".
  int port;
  const char* shown;
};

class LinkStateTest : public FormMainTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(LinkStateTest, OpenLinkShowsConnectedAndThePortInBothWindows) {
  CreateShown();
  // The module's connection talks to the fake link from here on, so the tests set its open flag
  // and port directly.
  module->QorConnection()->AttachLink(&link);
  link.open = true;
  link.port = GetParam().port;
  // The last argument is the state: 1 here, 0 for a closed link, and 2 for a state the window
  // ignores.
  SerQorHostMessage(MSG_LINK_STATE, 0, 1);
  // Nothing has changed before ProcessEvents, which shows that the message is handled from the
  // event queue rather than inside the call.
  EXPECT_TRUE(form->Action("ActionConnect")->isEnabled()) << "the message goes through the queue";
  ProcessEvents();

  const QString port = QString("PORT: ") + GetParam().shown;
  for (PanelStatusBar* bar : {form->StatusBar(), &ConfigStatusBar()}) {
    EXPECT_EQ(bar->PanelText(0), "Centralina connessa");
    EXPECT_EQ(bar->PanelFontColor(0), kGreen);
    EXPECT_EQ(bar->PanelText(1), port);
  }
  EXPECT_FALSE(form->Action("ActionConnect")->isEnabled());
  EXPECT_TRUE(form->Action("ActionDisconnect")->isEnabled());
}

// Ports 0 to 3 show COM1 to COM4, while 4, 7 and -1 all show USB; names use port+1, so -1 becomes
// Port0.
INSTANTIATE_TEST_SUITE_P(Ports, LinkStateTest,
                         ::testing::Values(PortCase{0, "COM1"}, PortCase{1, "COM2"}, PortCase{2, "COM3"},
                                           PortCase{3, "COM4"}, PortCase{4, "USB"}, PortCase{7, "USB"},
                                           PortCase{-1, "USB"}),
                         [](const auto& info) { return "Port" + std::to_string(info.param.port + 1); });

TEST_F(FormMainTest, ClosedLinkShowsNotConnectedAndOtherStatesChangeNothing) {
  CreateShown();
  form->SetReconnectAutomatically(false);  // nothing brings the link back
  module->QorConnection()->AttachLink(&link);
  link.open = true;
  SerQorHostMessage(MSG_LINK_STATE, 0, 1);
  ProcessEvents();
  // The link is closed before the state-0 message, as happens when a link really drops.
  link.open = false;
  SerQorHostMessage(MSG_LINK_STATE, 0, 0);
  ProcessEvents();
  for (PanelStatusBar* bar : {form->StatusBar(), &ConfigStatusBar()}) {
    EXPECT_EQ(bar->PanelText(0), "Centralina non connessa");
    EXPECT_EQ(bar->PanelFontColor(0), kRed);
    // A closed link clears the port panel in both windows.
    EXPECT_EQ(bar->PanelText(1), "");
  }
  EXPECT_TRUE(form->Action("ActionConnect")->isEnabled());
  EXPECT_FALSE(form->Action("ActionDisconnect")->isEnabled());

  // State 2 leaves the closed-link text and the enabled Connect action as they were.
  SerQorHostMessage(MSG_LINK_STATE, 0, 2);
  ProcessEvents();
  EXPECT_EQ(form->StatusBar()->PanelText(0), "Centralina non connessa");
  EXPECT_TRUE(form->Action("ActionConnect")->isEnabled());
}

// A link that goes away by itself is being brought back: both windows say so, and Disconnect
// stays on to stop that. What ends the tries leaves the plain closed state.
enum class Stopper { CtrlD, SavingAFile, TurningItOff, Exit };

class ReconnectStateTest : public FormMainTest, public ::testing::WithParamInterface<Stopper> {
 protected:
  void Stop(Stopper stopper) {
    switch (stopper) {
      case Stopper::CtrlD:
        Press(Qt::Key_D, Qt::ControlModifier);
        break;
      case Stopper::SavingAFile:
        // fileName is set before F2 so the save gets a path in the temp folder; the file is
        // removed afterwards so runs leave nothing behind.
        fileName = QDir::temp().filePath("vzt-reconnect-test.vmx");
        Press(Qt::Key_F2);
        QFile::remove(fileName);
        break;
      case Stopper::TurningItOff:
        // The entry starts checked, so one trigger turns automatic reconnection off.
        form->Action("ActionReconnect")->trigger();
        break;
      case Stopper::Exit:
        form->close();
        break;
    }
  }

  // Unlike the closed-link test, automatic reconnection is left at its default here, so losing the
  // link starts the tries.
  void LoseTheLink() {
    CreateShown();
    module->QorConnection()->AttachLink(&link);
    link.open = true;
    SerQorHostMessage(MSG_LINK_STATE, 0, 1);
    ProcessEvents();
    link.open = false;
    SerQorHostMessage(MSG_LINK_STATE, 0, 0);
    ProcessEvents();
  }

  // Connect stays enabled in both states; only Disconnect tells "reconnecting" apart from plain
  // closed.
  void ExpectStatus(const QString& text, bool disconnectOn) {
    for (PanelStatusBar* bar : {form->StatusBar(), &ConfigStatusBar()}) {
      EXPECT_EQ(bar->PanelText(0), text);
      EXPECT_EQ(bar->PanelFontColor(0), kRed);
      EXPECT_EQ(bar->PanelText(1), "");
    }
    EXPECT_TRUE(form->Action("ActionConnect")->isEnabled());
    EXPECT_EQ(form->Action("ActionDisconnect")->isEnabled(), disconnectOn);
  }
};

TEST_P(ReconnectStateTest, LostLinkSaysReconnectingUntilSomethingStopsIt) {
  LoseTheLink();
  ASSERT_TRUE(form->Reconnecting());
  ExpectStatus(Text(151), true);
  // Pins the Italian wording of text 151, the reconnecting message that the rest of the file
  // compares by number.
  EXPECT_EQ(Text(151), "Collegamento perso: riconnessione in corso...");

  Stop(GetParam());
  ProcessEvents();
  EXPECT_FALSE(form->Reconnecting());
  if (GetParam() != Stopper::Exit) ExpectStatus("Centralina non connessa", false);  // a closed window tells nobody
  // The link closed by itself, so no stopper may call Close on it again.
  EXPECT_EQ(std::count(link.calls.begin(), link.calls.end(), "Close"), 0) << "the link was closed already";
}

// Indexes by enum value, so the names must stay in the same order as Stopper.
std::string StopperName(const ::testing::TestParamInfo<Stopper>& info) {
  static const char* const kNames[] = {"CtrlD", "SavingAFile", "TurningItOff", "Exit"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Commands, ReconnectStateTest,
                         ::testing::Values(Stopper::CtrlD, Stopper::SavingAFile, Stopper::TurningItOff,
                                           Stopper::Exit),
                         StopperName);

// One dialog was recorded and nothing was chosen; a cancelled open does not count as a stopper,
// unlike a completed save.
TEST_F(FormMainTest, ACancelledFileDialogLeavesTheTriesRunning) {
  CreateShown();
  module->QorConnection()->AttachLink(&link);
  link.open = true;
  SerQorHostMessage(MSG_LINK_STATE, 0, 1);
  ProcessEvents();
  link.open = false;
  SerQorHostMessage(MSG_LINK_STATE, 0, 0);
  ProcessEvents();
  Press(Qt::Key_F3);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(form->Reconnecting());
  EXPECT_EQ(form->StatusBar()->PanelText(0), Text(151));
}

// The checked state is stored as setting "Reconnect" (0 or 1, with -1 returned when it is missing)
// and read back when the window is recreated.
TEST_F(FormMainTest, ReconnectEntryIsCheckedAtFirstAndItsChoiceIsKept) {
  CreateShown();
  QAction* entry = form->Action("ActionReconnect");
  ASSERT_TRUE(entry->isCheckable());
  EXPECT_TRUE(entry->isChecked());
  EXPECT_TRUE(form->Reconnect().Policy().Enabled());
  EXPECT_EQ(entry->text(), Text(153));

  entry->trigger();
  EXPECT_FALSE(form->Reconnect().Policy().Enabled());
  EXPECT_EQ(StoredSetting("Reconnect", -1), 0);

  Destroy();
  CreateShown();
  EXPECT_FALSE(form->Action("ActionReconnect")->isChecked());
  EXPECT_FALSE(form->Reconnect().Policy().Enabled());
  form->Action("ActionReconnect")->trigger();
  EXPECT_EQ(StoredSetting("Reconnect", -1), 1);
}

// With the link closed, Disconnect calls no Close at all; with it open, Disconnect closes the link
// but keeps the library loaded.
TEST_F(FormMainTest, DisconnectClosesAnOpenLinkOnly) {
  CreateShown();
  module->QorConnection()->AttachLink(&link);
  form->ActionDisconnectExecute();
  EXPECT_EQ(std::count(link.calls.begin(), link.calls.end(), "Close"), 0);
  link.open = true;
  form->ActionDisconnectExecute();
  EXPECT_FALSE(link.open);
  EXPECT_TRUE(module->QorConnection()->LibraryLoaded()) << "the library stays loaded";
}

// The link is already open before showing, so the text reads connected, while the colour stays red
// until a link-state message arrives.
TEST_F(FormMainTest, ShowingWithTheLibraryLoadedShowsTheLinksState) {
  Create();
  module->QorConnection()->AttachLink(&link);
  link.open = true;
  ShowMain();
  EXPECT_EQ(form->StatusBar()->PanelText(0), "Centralina connessa");
  EXPECT_EQ(form->StatusBar()->PanelFontColor(0), kRed) << "only a link-state message changes the colour";
}

// ------------------------------------------------------------------ language

TEST_F(FormMainTest, PopupMenuOffersConnectingAndEveryLanguage) {
  // Three link actions and a separator come first, followed by one action per language, hence the
  // count of 4 plus LanguageCount.
  CreateShown();
  const QList<QAction*> entries = form->PopupMenu()->actions();
  ASSERT_EQ(entries.size(), 4 + module->Translator()->LanguageCount());
  EXPECT_EQ(entries[0], form->Action("ActionConnect"));
  EXPECT_EQ(entries[1], form->Action("ActionDisconnect"));
  EXPECT_EQ(entries[2], form->Action("ActionReconnect"));
  EXPECT_TRUE(entries[3]->isSeparator());
  EXPECT_EQ(entries[4]->objectName(), "MenuLingua0");
  EXPECT_EQ(entries[4]->text(), "Italiano");
  EXPECT_EQ(entries[5]->text(), "English");
}

TEST_F(FormMainTest, LanguageChoiceRewritesBothWindowsAndIsStored) {
  CreateShown();
  EXPECT_EQ(form->EntryLabel(0)->text(), "Configurazione vettura");
  form->PopupMenu()->findChild<QAction*>("MenuLingua1")->trigger();

  EXPECT_EQ(form->windowTitle(), Text(1));
  EXPECT_EQ(form->Label("LabelMenu")->text(), "MAIN MENU");
  EXPECT_EQ(form->EntryLabel(0)->text(), "Vehicle configuration");
  EXPECT_EQ(form->EntryLabel(1)->text(), "Save current configuration");
  EXPECT_EQ(form->findChild<QMenu*>("MenuFile")->title(), "&File");
  EXPECT_EQ(form->Action("ActionConnect")->text(), "Connect");
  EXPECT_EQ(form->Action("ActionAbout")->text(), "About");
  EXPECT_EQ(config->Dialog().windowTitle(), "Vehicle configuration");
  EXPECT_EQ(form->StatusBar()->PanelText(0), "Controller not connected");
  EXPECT_EQ(ConfigStatusBar().PanelText(0), "Controller not connected");
  // Compared with a UTF-16 literal, because Texts holds the module's own strings as well as the
  // window captions.
  EXPECT_EQ(module->Texts().TextWrongEcu, u"The connected controller is not of the expected type.");
  EXPECT_EQ(StoredLanguage(), 1);

  Destroy();
  CreateShown();
  EXPECT_EQ(form->EntryLabel(0)->text(), "Vehicle configuration") << "a new start keeps the choice";
}

// Only a link-state message sets the green; a language change rewrites the connected text and
// keeps the red.
TEST_F(FormMainTest, LanguageChoiceRewritesTheConnectionTextButNotItsColour) {
  CreateShown();
  module->QorConnection()->AttachLink(&link);
  link.open = true;
  form->PopupMenu()->findChild<QAction*>("MenuLingua1")->trigger();
  for (PanelStatusBar* bar : {form->StatusBar(), &ConfigStatusBar()}) {
    EXPECT_EQ(bar->PanelText(0), "Controller connected");
    EXPECT_EQ(bar->PanelFontColor(0), kRed);
  }
}

TEST_F(FormMainTest, WithoutTheLanguageLibraryEveryCaptionIsEmpty) {
  FormMainOptions options;
  options.languageLibrary = "NoLanguageLibraryHere.dll";
  CreateShown(options);
  EXPECT_EQ(form->windowTitle(), "");
  EXPECT_EQ(form->EntryLabel(0)->text(), "");
  EXPECT_EQ(form->Action("ActionConnect")->text(), "");
  // Four fixed entries plus a single unnamed language action make 5.
  EXPECT_EQ(form->PopupMenu()->actions().size(), 5) << "one language, without a name";
  EXPECT_EQ(form->StatusBar()->PanelText(0), "") << "the items loaded the link library: an empty state";
}

// ------------------------------------------------------------------ layout and scaling

TEST_F(FormMainTest, EntriesFormACentredLeftAlignedColumn) {
  CreateShown();
  // Centred in the window as wide as the 800-pixel area leaves it within its borders.
  const int client = 800 - (form->frameGeometry().width() - form->width());
  int widest = 0;
  for (int i = 0; i < TFormMain::kMenuCount; ++i) widest = std::max(widest, form->EntryLabel(i)->width());
  for (int i = 0; i < TFormMain::kMenuCount; ++i) EXPECT_EQ(form->EntryLabel(i)->x(), (client - widest) / 2);
  QLabel* heading = form->Label("LabelMenu");
  EXPECT_EQ(heading->x(), (client - heading->width()) / 2);
  // The arrow sits 50 pixels to the left of the column's left edge.
  EXPECT_EQ(form->Label("LabelFreccia")->x(), (client - widest) / 2 - 50);
  for (int i = 1; i < TFormMain::kMenuCount; ++i)
    EXPECT_GT(form->EntryLabel(i)->y(), form->EntryLabel(i - 1)->y()) << "in table order";
}

TEST_F(FormMainTest, WindowIsScaledToTheScreenWidth) {
  struct Case {
    int screenWidth, entryPixels, exitTop, panelWidth, statusPixels;
  };
  // The 1024 figures are the 800 ones times 1024/800 = 1.28, rounded: 48→61, 370→474, 500→640 and
  // 16→20. Each size creates and destroys its own window, so the second case starts fresh.
  for (const Case c : {Case{800, 48, 370, 500, 16}, Case{1024, 61, 474, 640, 20}}) {
    FormMainOptions options;
    options.screen = QSize(c.screenWidth, c.screenWidth * 3 / 4);
    Create(options);
    EXPECT_EQ(form->EntryLabel(0)->font().pixelSize(), c.entryPixels) << c.screenWidth;
    EXPECT_EQ(form->EntryLabel(3)->y(), c.exitTop) << c.screenWidth;
    EXPECT_EQ(form->StatusBar()->PanelWidth(0), c.panelWidth) << c.screenWidth;
    EXPECT_EQ(form->StatusBar()->font().pixelSize(), c.statusPixels) << c.screenWidth;
    Destroy();
  }
}

}  // namespace
