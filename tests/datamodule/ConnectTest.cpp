/*
 * Drives the data module's connect and disconnect against an in-process fake link. The link
 * records the setup calls in order, and the host records the wait window and busy cursor. The
 * identification record decides whether the controller is accepted and the link opened; every
 * failed connect must leave the library unloaded and leave messages to the caller. A quiet connect
 * with an acceptController check must stay hidden until the check accepts, and must write nothing.
 * The last tests cover the wait window's progress arithmetic, disconnect, and pausing the data
 * refresher thread.
 */
#include <gtest/gtest.h>

#include "DataModuleFixture.h"
#include "components/comm/DataRefresher.h"

using namespace vzt;
using vzt::test::DataModuleTest;

namespace {

class ConnectTest : public DataModuleTest {
 protected:
  void SetUp() override {
    // The wait window appends this completed text after each percentage, as in "0% done".
    module->Texts().TextCompleted = u"done";
    module->QorConnection()->AttachLink(&link);
  }
};

TEST_F(ConnectTest, AcceptedControllerIsReadAndItsLiveItemsArmed) {
  // Packets are made inactive first so the check below shows that connect reactivates every one of
  // them.
  for (Component* c : module->Components())
    if (auto* p = dynamic_cast<TQorPacketData*>(c)) p->SetActive(false);
  link.memory[204] = 39;
  EXPECT_EQ(module->Connect(4, 0), kConnectDone);
  // Port and mode are set between SetupBegin and SetupEnd, and identification is read before Open
  // is called.
  const std::vector<std::string> setup(link.calls.begin(), link.calls.begin() + 6);
  EXPECT_EQ(setup, (std::vector<std::string>{"SetupBegin", "SelectPort 4", "UseDefaultMode",
                                             "SetupEnd", "ReadIdentification", "Open"}));
  EXPECT_TRUE(link.open);
  EXPECT_EQ(N("GiriCutOff").GetInt(), 3000);
  for (Component* c : module->Components()) {
    if (auto* n = dynamic_cast<TQorNumber*>(c)) {
      EXPECT_TRUE(n->IsValid()) << n->Name();
    }
  }
  // Every number is valid after connect, yet the link saw a single ReadValue call.
  EXPECT_EQ(link.Count("ReadValue"), 1);
  for (Component* c : module->Components()) {
    if (auto* p = dynamic_cast<TQorPacketData*>(c)) {
      EXPECT_TRUE(p->Active()) << p->Name();
    }
  }
  // Without kConnectRefresherOn the refresher thread is left disabled after connect.
  EXPECT_FALSE(module->DataRefresher()->Thread()->IsEnabled());

  ASSERT_EQ(host.waits.size(), 1u);
  const auto& wait = *host.waits[0];
  // The wait window is shown, animated and destroyed. Its last line stops short of 100% because
  // the percentage is truncated.
  EXPECT_TRUE(wait.shown && wait.animated && wait.destroyed);
  EXPECT_EQ(wait.lines.front(), u"0% done");
  EXPECT_EQ(wait.lines.back(), u"98% done");  // 76 * 100 / 77
  // The busy cursor is turned on once and off once.
  EXPECT_EQ(host.cursor, (std::vector<bool>{true, false}));
  // The module must drop its pointer to the destroyed wait window.
  EXPECT_EQ(module->CurrentWaitWindow(), nullptr);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ConnectTest, OptionsChooseTheLineModeAndTheRefresherState) {
  // kConnectAlternateMode makes the link use UseAlternateMode instead of UseDefaultMode.
  // kConnectRefresherOn leaves the refresher enabled, and the port number goes to SelectPort.
  EXPECT_EQ(module->Connect(2, kConnectAlternateMode | kConnectRefresherOn), kConnectDone);
  EXPECT_EQ(link.Count("UseAlternateMode"), 1);
  EXPECT_EQ(link.Count("SelectPort 2"), 1);
  EXPECT_TRUE(module->DataRefresher()->Thread()->IsEnabled());
}

TEST_F(ConnectTest, AlreadyOpenLinkIsLeftAlone) {
  // An open link makes Connect return before any link call or wait window.
  link.open = true;
  EXPECT_EQ(module->Connect(4, 0), kConnectAlreadyOpen);
  EXPECT_TRUE(link.calls.empty());
  EXPECT_TRUE(host.waits.empty());
}

struct RecordCase {
  const char* what;
  // Rows give only the leading bytes; std::array zero-fills the rest, so {8, 36, 24} is those
  // three bytes and then zeros.
  std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record;
  bool answers;
  bool opens;
  int result;
  bool connected;
  int openCalls;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.what; }

class IdentificationTest : public ConnectTest, public ::testing::WithParamInterface<RecordCase> {};

// In LinkDoesNotOpen, Open is called once and the result is kConnectDone, yet the link ends closed
// and the library unloaded.
TEST_P(IdentificationTest, OnlyTheExpectedKindAndPairConnect) {
  const RecordCase& c = GetParam();
  link.identification = c.record;
  link.identification_succeeds = c.answers;
  link.open_succeeds = c.opens;
  EXPECT_EQ(module->Connect(4, 0), c.result);
  EXPECT_EQ(link.open, c.connected);
  EXPECT_EQ(module->QorConnection()->LibraryLoaded(), c.connected);  // a failure unloads
  EXPECT_EQ(link.Count("Open"), c.openCalls);
  EXPECT_TRUE(host.messages.empty());  // the command, not the routine, reports
  EXPECT_TRUE(host.waits[0]->destroyed);
  // The module keeps the record's first byte only when the link answered, and 0 otherwise.
  EXPECT_EQ(module->Identification()[0], c.answers ? c.record[0] : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Records, IdentificationTest,
    ::testing::Values(
        RecordCase{"PairInBytes1And2", {8, 36, 24}, true, true, kConnectDone, true, 1},
        RecordCase{"PairInBytes4And5", {8, 3, 0, 0, 36, 24}, true, true, kConnectDone, true, 1},
        RecordCase{"Layout3WithPairInBytes2And3", {8, 3, 36, 24, 0, 0}, true, true, kConnectDone, false, 0},
        RecordCase{"WrongPair", {8, 36, 25}, true, true, kConnectDone, false, 0},
        RecordCase{"OtherKind", {9, 36, 24}, true, true, kConnectWrongKind, false, 0},
        RecordCase{"NoAnswer", {8, 36, 24}, false, true, kConnectNoAnswer, false, 0},
        RecordCase{"LinkDoesNotOpen", {8, 36, 24}, true, false, kConnectDone, false, 1}),
    [](const auto& info) { return std::string(info.param.what); });

// A connect the program makes on its own, to bring back a lost link: silent until the
// controller it wants has answered, and never anything written.
struct QuietCase {
  const char* what;
  std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record;
  bool answers;
  bool accepted;  // what the caller's check says
  bool opens;
  int result;
  bool connected;
  bool shown;  // wait window and busy cursor
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.what; }

class QuietConnectTest : public ConnectTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietConnectTest, ShowsItselfOnlyForTheControllerItWantsAndWritesNothing) {
  const QuietCase& c = GetParam();
  link.identification = c.record;
  link.identification_succeeds = c.answers;
  link.open_succeeds = c.opens;
  // Set when identification is read if any wait window or cursor already exists. It must stay
  // false in every row, even the accepted one.
  bool waitBeforeAnswer = false;
  link.observer = [&](const std::string& call) {
    if (call == "ReadIdentification") waitBeforeAnswer = !host.waits.empty() || !host.cursor.empty();
  };
  std::vector<unsigned char> seen;
  ConnectRequest request;
  request.quiet = true;
  // The check gets the whole record and its answer decides the connect. seen keeps what it got for
  // the byte-by-byte comparison below.
  request.acceptController = [&](std::span<const unsigned char> record) {
    seen.assign(record.begin(), record.end());
    return c.accepted;
  };

  EXPECT_EQ(module->Connect(4, 0, request), c.result);
  EXPECT_EQ(link.open, c.connected);
  EXPECT_EQ(module->QorConnection()->LibraryLoaded(), c.connected);
  EXPECT_FALSE(waitBeforeAnswer);
  // The wait window and cursor appear only in rows where the controller answered and the check
  // accepted it.
  EXPECT_EQ(host.waits.size(), c.shown ? 1u : 0u);
  const std::vector<bool> cursor = c.shown ? std::vector<bool>{true, false} : std::vector<bool>{};
  EXPECT_EQ(host.cursor, cursor);
  EXPECT_EQ(module->CurrentWaitWindow(), nullptr);
  EXPECT_TRUE(host.messages.empty());
  // No row may write to the controller.
  EXPECT_EQ(link.Count("Write"), 0);
  const std::vector<unsigned char> answered =
      c.answers ? std::vector<unsigned char>(c.record.begin(), c.record.end()) : std::vector<unsigned char>{};
  EXPECT_EQ(seen, answered) << "the check sees every byte of what answered";
  // A refused record never reaches Open.
  if (!c.accepted) {
    EXPECT_EQ(link.Count("Open"), 0);
  }
}

// AnotherKindIsRefusedByTheCheckFirst gets kConnectRefused, not kConnectWrongKind. The caller's
// check rules before the kind is tested.
INSTANTIATE_TEST_SUITE_P(
    Cable, QuietConnectTest,
    ::testing::Values(
        QuietCase{"NothingAnswers", {8, 36, 24}, false, true, true, kConnectNoAnswer, false, false},
        QuietCase{"TheControllerItHad", {8, 36, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, true, true, true,
                  kConnectDone, true, true},
        QuietCase{"AnotherController", {8, 36, 24, 1}, true, false, true, kConnectRefused, false, false},
        QuietCase{"AnotherKindIsRefusedByTheCheckFirst", {9, 36, 24}, true, false, true, kConnectRefused, false,
                  false},
        QuietCase{"ItsLinkDoesNotOpen", {8, 36, 24}, true, true, false, kConnectDone, false, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ConnectTest, NoLibraryMeansResultZeroAndNothingShown) {
  module->QorConnection()->AttachLink(nullptr);
  // With no link attached, connect returns kConnectDone and shows neither wait window nor cursor.
  EXPECT_EQ(module->Connect(4, 0), kConnectDone);
  EXPECT_TRUE(host.waits.empty());
  EXPECT_TRUE(host.cursor.empty());
}

TEST_F(ConnectTest, LibraryProgressReachesTheWaitWindow) {
  module->QorConnection()->AttachLink(nullptr);
  module->LinkMessage(MSG_LINK_PROGRESS, 10, 1);  // no wait window: ignored
  EXPECT_TRUE(host.waits.empty());

  auto window = host.CreateWaitWindow();
  window->SetCompletedText(u"ok");
  window->SetProgress(40, true);
  // After SetProgress(40), LinkProgress(10, 1) gives 50%, so 10 is added. LinkProgress(10, 0) then
  // gives 10%, so the value replaces the position.
  window->LinkProgress(10, 1);
  EXPECT_EQ(window->PercentageLine(), u"50% ok");
  window->LinkProgress(10, 0);
  EXPECT_EQ(window->PercentageLine(), u"10% ok");
  // 250 plus 10 is 260, which wraps in a byte to 4.
  window->SetProgress(250, true);
  window->SetProgress(10, false);  // the position is a byte
  EXPECT_EQ(window->Position(), 4);
}

TEST_F(ConnectTest, DisconnectClosesAndUnloadsOnlyWhenLoaded) {
  link.open = true;
  // The first Disconnect closes the open link and unloads the library. The second, with nothing
  // loaded, makes no link call at all.
  module->Disconnect(false);
  EXPECT_FALSE(link.open);
  EXPECT_FALSE(module->QorConnection()->LibraryLoaded());
  link.calls.clear();
  module->Disconnect(false);
  EXPECT_TRUE(link.calls.empty());
}

TEST_F(DataModuleTest, PauseRefresherGivesUpAfterTwoSecondsWithOneMessage) {
  auto* refresher = module->DataRefresher();
  refresher->SetSleepTime(60000);
  // Disabled, the thread parks; woken from there it goes straight into its 60 s sleep, where
  // a pause cannot reach it. Enabled before it first parked, it would see the pause at once
  // and park (the test then failed now and then on a loaded machine).
  const auto start = std::chrono::steady_clock::now();
  // Waits up to five seconds for the thread to park before enabling it, so the enable wakes it
  // into the long sleep.
  while (!refresher->Thread()->IsParked() &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(refresher->Thread()->IsParked());
  refresher->SetEnabled(true);
  // The thread stays asleep, so PauseRefresher gives up, returns false and shows exactly one error
  // message.
  EXPECT_FALSE(module->PauseRefresher());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, u"Error: it's impossible to suspend the thread (33)");
  EXPECT_EQ(host.messages[0].caption, u"Comunication Error");
  EXPECT_EQ(host.messages[0].icon, MessageIcon::Error);
}

TEST_F(DataModuleTest, PauseRefresherSucceedsOnceTheThreadParks) {
  // Enabled without a long sleep, the thread reaches the pause and parks, so PauseRefresher
  // succeeds with no message.
  module->DataRefresher()->SetEnabled(true);
  EXPECT_TRUE(module->PauseRefresher());
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
