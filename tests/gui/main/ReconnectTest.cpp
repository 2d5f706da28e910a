// A lost link comes back by itself: the program against two simulated controllers, one after
// the other on the same link, as when a cable is pulled and plugged again, an ignition is
// switched off and on, or an adapter resets.

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "gui/AppFixture.h"
#include "gui/main/AutoReconnect.h"
#include "gui/shared/WaitsForLink.h"
#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "components/controls/QorLabel.h"
#include "components/data/SerialData.h"
#include "ecusim/EcuMemory.h"
#include "ecusim/EcuParameterTable.h"
#include "ecusim/SimulatorProcess.h"
#include "fixtures/FakeLink.h"
#include "platform/NumberText.h"
#include "platform/widgets/PanelStatusBar.h"

using namespace vzt;
using namespace std::chrono_literals;
using vzt::test::AppFixture;

namespace {

using Bytes = std::vector<char>;

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class ReconnectTest : public AppFixture {
 protected:
  void TearDown() override {
    AppFixture::TearDown();  // the library lets go of the line before the simulators stop
    unsetenv("SERQOR_DEVICE");
    SetDecimalSeparator('\0');
  }

  // The controller's memory as the program leaves it: the default position learnt, so
  // that the simulator itself writes nothing, and two values that are not the factory's,
  // so that "the same values" says something.
  static Bytes Memory() {
    EcuMemory::Image image = EcuMemory::FactoryImage();
    image[kDefaultAcquiredAddress] |= kDefaultAcquiredBit;
    image[204] = 59;   // GiriCutOff 2000 RPM
    image[216] = 151;  // TempoSovrapposizione 0.6 s
    return Bytes(image.begin(), image.end());
  }

  // The first controller, which goes away `unplugAfter` after it started, and the program
  // connected to it.
  void ConnectFirst(const char* unplugAfter) {
    SetDecimalSeparator('.');
    WriteFile(first.EepromPath(), memory);
    ASSERT_TRUE(first.Start({"--eeprom", first.EepromPath(), "--unplug-after-ms", unplugAfter}));
    setenv("SERQOR_DEVICE", first.LinkPath().c_str(), 1);
    Create();
    host.makeWaitWindow = [this] {
      ++waitWindows;
      return host.QtHost::CreateWaitWindow();
    };
    ShowMain();
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
    ProcessEvents();
    ASSERT_TRUE(Open());
    ASSERT_EQ(waitWindows, 1);
  }

  // Waits until the first controller has gone and the program is trying to bring it back.
  void LoseTheFirst() {
    ASSERT_TRUE(PumpUntil(20s, [this] { return form->Reconnecting(); }));
    ASSERT_TRUE(first.WaitExit(10000)) << "the simulator ends when its device goes";
  }

  // Another simulator on the first one's link, with a copy of its memory.
  void PlugSecond(std::vector<std::string> args = {}) {
    second.SetLinkPath(first.LinkPath());
    WriteFile(second.EepromPath(), memory);
    args.insert(args.end(), {"--eeprom", second.EepromPath()});
    ASSERT_TRUE(second.Start(args));
  }

  bool PumpUntil(std::chrono::milliseconds limit, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }

  bool Open() const {
    TQorConnection* c = module->QorConnection();
    return c->LibraryLoaded() && c->Link()->IsOpen() != 0;
  }

  std::map<std::string, double> Values() const {
    std::map<std::string, double> values;
    for (Component* c : module->Components())
      if (auto* n = dynamic_cast<TQorNumber*>(c)) values[n->Name()] = n->GetDouble();
    return values;
  }

  // Neither controller's memory took a write: each file holds what it started with.
  void ExpectNothingWritten() {
    EXPECT_EQ(FileBytes(first.EepromPath()), memory);
    EXPECT_EQ(FileBytes(second.EepromPath()), memory);
  }

  PanelStatusBar& ConfigStatusBar() { return *config->Window().StatusBar(); }

  const Bytes memory = Memory();
  SimulatorProcess first, second;  // first in, last out: stopped after the library let go
  int waitWindows = 0;
};

TEST_F(ReconnectTest, TheSameControllerIsBackWithItsValuesAndItsLiveData) {
  ConnectFirst("5000");
  // The configuration window as F1 shows it, without its modal loop.
  config->Window().show();
  module->DataRefresher()->SetEnabled(true);
  TQorLabel* speed = config->Window().Control<TQorLabel>("QorLabelGiri");
  ASSERT_NE(speed, nullptr);
  ASSERT_TRUE(PumpUntil(10s, [&] { return speed->text().endsWith("RPM"); }));
  const auto before = Values();
  EXPECT_EQ(module->Number("GiriCutOff")->GetInt(), 2000);
  int connects = 0;  // what takes the connect's restore point
  form->onConnected = [&connects] { ++connects; };

  LoseTheFirst();
  for (PanelStatusBar* bar : {form->StatusBar(), &ConfigStatusBar()}) EXPECT_EQ(bar->PanelText(0), Text(151));
  EXPECT_EQ(speed->text(), "n.d.") << "no controller, no live value";
  EXPECT_FALSE(config->Window().Control<QWidget>("ButtonReset")->isEnabled());
  // Tries with nothing on the line show nothing.
  const auto quiet = std::chrono::steady_clock::now() + 2500ms;
  PumpUntil(3s, [&] { return std::chrono::steady_clock::now() > quiet; });
  EXPECT_EQ(waitWindows, 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  PlugSecond();
  ASSERT_TRUE(PumpUntil(5s, [this] { return Open() && form->StatusBar()->PanelText(0) == Text(9); }))
      << "the link is back within 5 s";
  EXPECT_EQ(waitWindows, 2) << "a wait window once the controller answered";
  EXPECT_EQ(connects, 1) << "the controller's state kept as after any connect";
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(form->Reconnecting());
  EXPECT_EQ(Values(), before);
  EXPECT_EQ(ConfigStatusBar().PanelText(0), Text(9));
  EXPECT_EQ(ConfigStatusBar().PanelText(1), "PORT: USB");
  EXPECT_TRUE(config->Window().Control<QWidget>("ButtonReset")->isEnabled());
  EXPECT_TRUE(PumpUntil(10s, [&] { return speed->text().endsWith("RPM"); })) << "live data again";

  form->ActionDisconnectExecute();
  ProcessEvents();
  ExpectNothingWritten();
}

// The lost controller may come back on another adapter while the other one stays on the
// cable: the user hears of the other one once, and the tries go on until ours is back.
TEST_F(ReconnectTest, AnotherControllerOnTheCableIsPassedOverUntilOursIsBack) {
  // Only the main window is open: nothing fetches live data, and the program looks at the
  // link by itself.
  ConnectFirst("3000");
  LoseTheFirst();
  PlugSecond({"--serial", "7"});  // another unit of the same kind, with the same memory
  ASSERT_TRUE(PumpUntil(10s, [this] { return !boxes.empty(); }));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Text(500));
  EXPECT_EQ(boxes[0].caption, form->windowTitle());
  EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
  EXPECT_FALSE(Open());
  EXPECT_TRUE(form->Reconnecting());
  EXPECT_EQ(waitWindows, 1) << "nothing shown for a controller that is not taken";
  for (PanelStatusBar* bar : {form->StatusBar(), &ConfigStatusBar()}) EXPECT_EQ(bar->PanelText(0), Text(151));
  EXPECT_TRUE(form->Action("ActionConnect")->isEnabled()) << "a connect by hand takes over";
  EXPECT_TRUE(form->Action("ActionDisconnect")->isEnabled()) << "the tries can be stopped";
  const auto later = std::chrono::steady_clock::now() + 4500ms;
  PumpUntil(5s, [&] { return std::chrono::steady_clock::now() > later; });
  EXPECT_EQ(boxes.size(), 1u) << "told once";

  ASSERT_TRUE(second.Stop());
  {
    SimulatorProcess again;  // the first unit, back on the cable
    again.SetLinkPath(first.LinkPath());
    ASSERT_TRUE(again.Start({"--eeprom", first.EepromPath()}));
    ASSERT_TRUE(PumpUntil(15s, [this] { return Open(); }));
    EXPECT_FALSE(form->Reconnecting());
    EXPECT_EQ(boxes.size(), 1u);
    form->ActionDisconnectExecute();
    ProcessEvents();
  }
  ExpectNothingWritten();
}

// The tries and looks with an in-process link: what the timer does, and when it holds back.
class ReconnectTimerTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Create();
    ShowMain();
    module->QorConnection()->AttachLink(&link);
    link.open = true;
    SerQorHostMessage(MSG_LINK_STATE, 0, 1);
    ProcessEvents();
  }
  // Lets the timer run for a while.
  static void Wait(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  int Identifications() const { return link.Count("ReadIdentification"); }
  PanelStatusBar& ConfigStatusBar() { return *config->Window().StatusBar(); }

  test::FakeLink link;  // outlives the data module that uses it
};

TEST_F(ReconnectTimerTest, AnOpenLinkIsLookedAtOnlyWhileNoLiveDataIsFetched) {
  Wait(2500ms);
  EXPECT_GE(Identifications(), 1) << "nothing else talks to the controller";
  module->DataRefresher()->SetEnabled(true);
  const int before = Identifications();
  Wait(2500ms);
  EXPECT_EQ(Identifications(), before) << "the live data's own traffic notices a lost link";
  EXPECT_TRUE(module->PauseRefresher());
}

TEST_F(ReconnectTimerTest, NoTryWhileTheUserAnswersAMessage) {
  link.open = false;
  SerQorHostMessage(MSG_LINK_STATE, 0, 0);
  ProcessEvents();
  ASSERT_TRUE(form->Reconnecting());
  QMessageBox box(QMessageBox::Information, "", "", QMessageBox::Ok, form.get());
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  const int before = Identifications();
  Wait(3000ms);
  EXPECT_EQ(Identifications(), before);
  box.close();
  Wait(3000ms);
  EXPECT_GT(Identifications(), before) << "the tries go on once the message is answered";
}

// Any modal window holds the tries (the restore points, a file dialog), except the report
// of a load cut short, which waits for the controller to come back.
TEST_F(ReconnectTimerTest, OnlyAWindowThatWaitsForTheLinkLetsTheTriesGoOn) {
  link.open = false;
  SerQorHostMessage(MSG_LINK_STATE, 0, 0);
  ProcessEvents();
  ASSERT_TRUE(form->Reconnecting());
  for (const bool waitsForLink : {false, true}) {
    QDialog dialog(form.get());
    dialog.setProperty(kWaitsForLinkProperty, waitsForLink);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    const int before = Identifications();
    Wait(3000ms);
    EXPECT_EQ(Identifications() > before, waitsForLink) << (waitsForLink ? "waits for the link" : "plain dialog");
    dialog.close();
  }
}

// An adapter plugged in (udev's event) is tried at once, not at the next two-second turn; a
// modal window still holds the try.
TEST_F(ReconnectTimerTest, ADevicePluggedInIsTriedAtOnce) {
  link.open = false;
  SerQorHostMessage(MSG_LINK_STATE, 0, 0);
  ProcessEvents();
  ASSERT_TRUE(form->Reconnecting());
  {
    QDialog dialog(form.get());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    const int before = Identifications();
    form->Reconnect().DevicesChanged();
    EXPECT_EQ(Identifications(), before) << "the user's window comes first";
  }
  const int before = Identifications();
  form->Reconnect().DevicesChanged();
  EXPECT_GT(Identifications(), before);
}

TEST_F(ReconnectTimerTest, ALanguageChosenWhileReconnectingKeepsTheLostLinkInView) {
  link.open = false;
  SerQorHostMessage(MSG_LINK_STATE, 0, 0);
  ProcessEvents();
  TQorLabel* speed = config->Window().Control<TQorLabel>("QorLabelGiri");
  ASSERT_EQ(speed->text(), "n.d.");
  form->PopupMenu()->findChild<QAction*>("MenuLingua1")->trigger();
  EXPECT_EQ(speed->text(), "n.d.") << "the new texts show no stale live value";
  for (PanelStatusBar* bar : {form->StatusBar(), &ConfigStatusBar()})
    EXPECT_EQ(bar->PanelText(0), "Link lost: reconnecting...");
}

}  // namespace
