#pragma once

#include <chrono>
#include <cstdint>

#include "platform/Component.h"
#include "platform/Messages.h"

namespace vzt {
class TQorPacketData;
}

namespace vzt::soak {

// Counts the live values that reach a live label, and finds the longest time without one
// while live data should be flowing (the soak says when it should not: while disconnected
// and while a save or a load has the refresher paused).
class LiveWatch final : public Component, public MessageTarget {
 public:
  using Clock = std::chrono::steady_clock;

  void Watch(TQorPacketData* live);
  LParam Perform(unsigned msg, WParam wparam, LParam lparam) override;

  // From now on, a gap counts (again).
  void Expect();
  // Live data stops on purpose; the gap so far still counts.
  void Pause();

  std::uint64_t Updates() const { return updates_; }
  double LongestGapS() const;

 private:
  void Measure(Clock::time_point now);

  std::uint64_t updates_ = 0;
  bool expected_ = false;
  Clock::time_point since_{};
  Clock::duration longest_{};
};

}  // namespace vzt::soak
