/*
 * Counts data-changed notifications from one live packet and keeps the longest interval between
 * them; Expect opens a stretch where gaps count, and Pause closes it, counting the gap so far.
 */
#include "bench/soak/LiveWatch.h"

#include <algorithm>

#include "components/data/SerialData.h"

namespace vzt::soak {

void LiveWatch::Watch(TQorPacketData* live) { live->AddNotificationList(this); }

LParam LiveWatch::Perform(unsigned msg, WParam, LParam) {
  if (msg != MSG_DATA_CHANGED) return 0;
  ++updates_;
  const Clock::time_point now = Clock::now();
  Measure(now);
  since_ = now;
  return 0;
}

void LiveWatch::Expect() {
  // A repeated Expect keeps the earlier start, so an open gap is not cut short.
  if (expected_) return;
  expected_ = true;
  since_ = Clock::now();
}

void LiveWatch::Pause() {
  Measure(Clock::now());
  expected_ = false;
}

void LiveWatch::Measure(Clock::time_point now) {
  if (expected_) longest_ = std::max(longest_, now - since_);
}

double LiveWatch::LongestGapS() const {
  return std::chrono::duration<double>(longest_).count();
}

}  // namespace vzt::soak
