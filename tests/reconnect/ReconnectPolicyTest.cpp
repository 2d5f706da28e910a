// The reconnect policy against a scripted clock and a scripted cable: when it tries, what it
// accepts, and what stops it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "reconnect/ReconnectPolicy.h"

using namespace vzt;
using Attempt = ReconnectPolicy::Attempt;
using Outcome = ReconnectPolicy::Outcome;
using State = ReconnectPolicy::State;
using Record = std::vector<std::uint8_t>;

namespace {

// The record the link was opened with. The cases below change one byte of it, or shorten it, to
// stand for other controllers.
const Record kOurs{8, 36, 24, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Works on a copy of the record; at() throws if index is past its end.
Record With(Record record, std::size_t index, std::uint8_t value) {
  record.at(index) = value;
  return record;
}

// A clock the test moves, and a cable on which a controller answers or not. A try takes
// `tryMs` of the clock; it identifies what answers and opens only what the check accepts.
class ReconnectPolicyTest : public ::testing::Test {
 protected:
  // The policy reads the fixture's clock, makes its tries through Try, and calls the third
  // function each time it looks at an open link, which records the time in watches.
  ReconnectPolicy policy{[this] { return now; },
                         [this](const ReconnectPolicy::RecordCheck& same) { return Try(same); },
                         [this] { watches.push_back(now); }};

  // Records when the try started, lets onTry act during it, then moves the clock by tryMs. The
  // answer comes from the policy's check of what is on the cable.
  Attempt Try(const ReconnectPolicy::RecordCheck& same) {
    tries.push_back(now);
    if (onTry) onTry();
    now += tryMs;
    if (!onCable) return Attempt::NoController;
    return same(*onCable) ? Attempt::SameController : Attempt::OtherController;
  }

  // Ticks every 100 ms for `ms`; the outcomes that were not Nothing.
  std::vector<Outcome> Run(std::uint32_t ms) {
    std::vector<Outcome> seen;
    const std::uint32_t end = now + ms;
    // The signed difference keeps the loop correct when the 32-bit clock wraps past zero before
    // end.
    while (static_cast<std::int32_t>(end - now) > 0) {
      if (const Outcome o = policy.Tick(); o != Outcome::Nothing) seen.push_back(o);
      now += 100;
    }
    return seen;
  }

  void ConnectThenLose() {
    policy.LinkOpened(kOurs);
    // True here, since the link was opened with retries enabled and was not stopped.
    ASSERT_TRUE(policy.LinkLost());
  }

  // The clock starts at 1000 ms, so the times in the expectations are absolute clock values.
  std::uint32_t now = 1000;
  std::uint32_t tryMs = 0;
  std::optional<Record> onCable;
  std::vector<std::uint32_t> tries, watches;
  std::function<void()> onTry;
};

TEST_F(ReconnectPolicyTest, LostLinkIsTriedEveryTwoSecondsAfterThePreviousTryEnded) {
  ConnectThenLose();
  tryMs = 700;  // a silent controller keeps each try waiting
  EXPECT_TRUE(Run(9000).empty());
  // Lost at 1000, the first try is at 3000 and ends at 3700. The next is due 2000 ms later at
  // 5700, then at 8400; one at 11100 would fall past the end of the run at 10000.
  EXPECT_EQ(tries, (std::vector<std::uint32_t>{3000, 5700, 8400}));
  EXPECT_EQ(policy.CurrentState(), State::Reconnecting);
  EXPECT_TRUE(watches.empty()) << "a lost link is not watched";
}

TEST_F(ReconnectPolicyTest, TheClockMayWrapWhileWaiting) {
  // 0xFFFFFF00 is 256 ms before the wrap, so the try 2000 ms later lands at 1744 on the wrapped
  // clock.
  now = 0xFFFFFF00u;
  ConnectThenLose();
  Run(2500);
  ASSERT_EQ(tries.size(), 1u);
  EXPECT_EQ(tries[0], 0xFFFFFF00u + 2000);
}

struct AnswerCase {
  const char* what;
  std::optional<Record> onCable;
  Outcome outcome;
  State after;
  std::size_t triesIn10s;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.what; }

class AnswerTest : public ReconnectPolicyTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, WhatAnswersDecidesTheEnd) {
  ConnectThenLose();
  onCable = GetParam().onCable;
  const std::vector<Outcome> seen = Run(10000);
  if (GetParam().outcome == Outcome::Nothing)
    EXPECT_TRUE(seen.empty());
  else
    EXPECT_EQ(seen, std::vector<Outcome>{GetParam().outcome}) << "told once";
  EXPECT_EQ(policy.CurrentState(), GetParam().after);
  // The run ends at 11000 and tries take no time. With no match, tries come at 3000, 5000, 7000
  // and 9000, four in all; the same controller ends it after the first.
  EXPECT_EQ(tries.size(), GetParam().triesIn10s);
}

INSTANTIATE_TEST_SUITE_P(
    Cable, AnswerTest,
    ::testing::Values(
        AnswerCase{"Nothing", std::nullopt, Outcome::Nothing, State::Reconnecting, 4},
        AnswerCase{"TheSameController", kOurs, Outcome::Reconnected, State::Connected, 1},
        AnswerCase{"AnotherUnitOfTheSameKind", With(kOurs, 3, 1), Outcome::OtherController, State::Reconnecting, 4},
        AnswerCase{"DifferentInTheLastByte", With(kOurs, 15, 0), Outcome::OtherController, State::Reconnecting, 4},
        AnswerCase{"AnotherKind", With(kOurs, 0, 9), Outcome::OtherController, State::Reconnecting, 4},
        AnswerCase{"PairInTheOtherLayout", Record{8, 3, 0, 0, 36, 24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                   Outcome::OtherController, State::Reconnecting, 4},
        AnswerCase{"AShorterRecord", Record(kOurs.begin(), kOurs.begin() + 6), Outcome::OtherController,
                   State::Reconnecting, 4}),
    [](const auto& info) { return std::string(info.param.what); });

// The lost controller may come back on another adapter while the other one stays plugged:
// the tries go past it, and the user hears of it once for each loss.
TEST_F(ReconnectPolicyTest, AnotherControllerIsPassedOverUntilOursIsBack) {
  ConnectThenLose();
  onCable = With(kOurs, 3, 1);
  // From 1000 to 7500, the tries at 3000, 5000 and 7000 each find the other unit, yet the outcome
  // is reported once.
  EXPECT_EQ(Run(6500), std::vector<Outcome>{Outcome::OtherController});
  EXPECT_TRUE(policy.IsSameController(kOurs)) << "the record of ours is kept";
  onCable = kOurs;
  // The next try, at 9000, finds ours.
  EXPECT_EQ(Run(2500), std::vector<Outcome>{Outcome::Reconnected});
  EXPECT_EQ(policy.CurrentState(), State::Connected);

  ASSERT_TRUE(policy.LinkLost());
  onCable = With(kOurs, 3, 1);
  EXPECT_EQ(Run(6500), std::vector<Outcome>{Outcome::OtherController}) << "a new loss is told again";
}

// Plugging or pulling a device makes the due try or look at once, and only the next one.
TEST_F(ReconnectPolicyTest, ADeviceThatCameOrWentIsLookedAtAtOnce) {
  policy.Hurry();
  // With no link open, Hurry changes nothing.
  Run(500);
  EXPECT_TRUE(tries.empty() && watches.empty()) << "no link, nothing to hurry";

  policy.LinkOpened(kOurs);
  Run(300);
  policy.Hurry();
  Run(200);
  // A link opened at 1500 would first be looked at at 3500; Hurry makes the tick at 1800 look at
  // it instead.
  EXPECT_EQ(watches, std::vector<std::uint32_t>{1800}) << "a pull is noticed at once";

  ASSERT_TRUE(policy.LinkLost());
  Run(500);
  policy.Hurry();
  Run(1000);
  // Lost at 2000 and hurried at 2500, the try comes at once. The following one is due two seconds
  // after that try ended, at 4500.
  EXPECT_EQ(tries, std::vector<std::uint32_t>{2500}) << "then two seconds again from its end";
  Run(2000);
  EXPECT_EQ(tries, (std::vector<std::uint32_t>{2500, 4500}));
}

struct StopCase {
  const char* what;
  void (*stop)(ReconnectPolicy&);
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.what; }

class StopTest : public ReconnectPolicyTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, StoppedTriesDoNotComeBack) {
  ConnectThenLose();
  Run(2500);
  ASSERT_EQ(tries.size(), 1u);
  GetParam().stop(policy);
  onCable = kOurs;
  // Even with ours on the cable, 10000 ms more bring no outcome and no further try.
  EXPECT_TRUE(Run(10000).empty());
  EXPECT_EQ(tries.size(), 1u);
  EXPECT_EQ(policy.CurrentState(), State::Idle);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, StopTest,
    ::testing::Values(StopCase{"DisconnectOrExit", [](ReconnectPolicy& p) { p.Stop(); }},
                      StopCase{"FileCommandOrConnectByHand", [](ReconnectPolicy& p) { p.StopRetries(); }},
                      StopCase{"TurnedOff", [](ReconnectPolicy& p) { p.SetEnabled(false); }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ReconnectPolicyTest, ALinkClosedOnPurposeIsNotBroughtBack) {
  policy.LinkOpened(kOurs);
  policy.Stop();  // Ctrl+D: the library's closed-link message follows
  // A link stopped on purpose is not tried again when its loss arrives.
  EXPECT_FALSE(policy.LinkLost());
  onCable = kOurs;
  Run(5000);
  EXPECT_TRUE(tries.empty());
}

TEST_F(ReconnectPolicyTest, NoLinkNoTries) {
  EXPECT_FALSE(policy.LinkLost());
  Run(5000);
  EXPECT_TRUE(tries.empty());
  EXPECT_TRUE(watches.empty());
}

TEST_F(ReconnectPolicyTest, TurnedOffALostLinkStaysLostAndNothingIsWatched) {
  policy.SetEnabled(false);
  policy.LinkOpened(kOurs);
  Run(5000);
  EXPECT_TRUE(watches.empty());
  // While turned off, an opened link is neither looked at nor tried after its loss.
  EXPECT_FALSE(policy.LinkLost());
  EXPECT_EQ(policy.CurrentState(), State::Idle);
  onCable = kOurs;
  Run(5000);
  EXPECT_TRUE(tries.empty());

  policy.SetEnabled(true);  // counts from the next link on
  policy.LinkOpened(kOurs);
  EXPECT_TRUE(policy.LinkLost());
}

TEST_F(ReconnectPolicyTest, FileCommandLeavesAnOpenLinkWatchedAndItsLossStillTried) {
  policy.LinkOpened(kOurs);
  policy.StopRetries();
  EXPECT_EQ(policy.CurrentState(), State::Connected);
  EXPECT_TRUE(policy.LinkLost());
}

TEST_F(ReconnectPolicyTest, AnOpenLinkIsWatchedEveryTwoSeconds) {
  policy.LinkOpened(kOurs);
  Run(6500);
  // Opened at 1000, the link is looked at every 2000 ms from 3000 on; nothing is tried, since the
  // link was never lost.
  EXPECT_EQ(watches, (std::vector<std::uint32_t>{3000, 5000, 7000}));
  EXPECT_TRUE(tries.empty());
}

TEST_F(ReconnectPolicyTest, ATryRunningAnEventLoopIsNotStartedAgainFromIt) {
  ConnectThenLose();
  // Inside the try, the clock jumps past the next due time and Tick runs again, as a nested event
  // loop would. That nested tick must not start a second try.
  onTry = [this] {
    now += 5000;
    policy.Tick();
  };
  Run(2500);
  EXPECT_EQ(tries.size(), 1u);
}

TEST_F(ReconnectPolicyTest, ReconnectedLinkIsWatchedAndItsNextLossTriedAgain) {
  ConnectThenLose();
  onCable = kOurs;
  EXPECT_EQ(Run(2500), std::vector<Outcome>{Outcome::Reconnected});
  // Reconnected at 3000, the link is opened again at 3500, so the run that follows has one look,
  // at 5500.
  policy.LinkOpened(kOurs);  // the library's open-link message
  Run(2500);
  EXPECT_EQ(watches.size(), 1u);
  EXPECT_TRUE(policy.LinkLost());
  // The record kept is still ours, so a later loss looks for the same controller.
  EXPECT_TRUE(policy.IsSameController(kOurs));
}

}  // namespace
