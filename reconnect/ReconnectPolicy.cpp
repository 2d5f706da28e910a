/*
 * Keeps the state of one controller link and decides on each Tick whether a reconnection try or a
 * look at the link is due. Both run through the owner's callbacks with busy_ set, so a tick
 * arriving from inside them does nothing. The interval is counted again from when each one ends.
 * The kept record lets IsSameController accept only the controller the link was opened to.
 */
#include "reconnect/ReconnectPolicy.h"

#include <algorithm>
#include <utility>

namespace vzt {

ReconnectPolicy::ReconnectPolicy(Clock clock, TryConnect tryConnect, WatchLink watchLink)
    : clock_(std::move(clock)), try_connect_(std::move(tryConnect)), watch_link_(std::move(watchLink)) {}

void ReconnectPolicy::SetEnabled(bool on) {
  enabled_ = on;
  if (!on) StopRetries();
}

void ReconnectPolicy::LinkOpened(std::span<const std::uint8_t> record) {
  record_.assign(record.begin(), record.end());
  state_ = State::Connected;
  waiting_since_ = clock_();
}

bool ReconnectPolicy::LinkLost() {
  if (state_ != State::Connected) return false;
  if (!enabled_) {
    state_ = State::Idle;
    return false;
  }
  state_ = State::Reconnecting;
  // The first try waits a full interval after the loss. Clearing told_other_ lets another
  // controller be reported once for each loss.
  waiting_since_ = clock_();
  told_other_ = false;
  return true;
}

void ReconnectPolicy::StopRetries() {
  if (state_ == State::Reconnecting) state_ = State::Idle;
}

void ReconnectPolicy::Stop() {
  state_ = State::Idle;
  hurried_ = false;
  // With the record cleared, IsSameController refuses every record until a new link opens.
  record_.clear();
}

bool ReconnectPolicy::IsSameController(std::span<const std::uint8_t> record) const {
  return !record_.empty() && std::ranges::equal(record, record_);
}

void ReconnectPolicy::Hurry() {
  if (state_ != State::Idle) hurried_ = true;
}

bool ReconnectPolicy::Due(std::uint32_t interval) const {
  // Unsigned difference: right across a wrap of the clock.
  return hurried_ || clock_() - waiting_since_ >= interval;
}

ReconnectPolicy::Outcome ReconnectPolicy::Tick() {
  if (busy_) return Outcome::Nothing;
  if (state_ == State::Reconnecting && Due(kRetryIntervalMs)) return TryOnce();
  if (state_ == State::Connected && enabled_ && watch_link_ && Due(kWatchIntervalMs)) Watch();
  return Outcome::Nothing;
}

ReconnectPolicy::Outcome ReconnectPolicy::TryOnce() {
  busy_ = true;
  hurried_ = false;
  const Attempt attempt =
      try_connect_([this](std::span<const std::uint8_t> record) { return IsSameController(record); });
  busy_ = false;
  waiting_since_ = clock_();
  switch (attempt) {
    case Attempt::SameController:
      state_ = State::Connected;
      return Outcome::Reconnected;
    case Attempt::OtherController:
      // Stopped meanwhile (the user disconnected while the try waited): nothing to tell.
      if (state_ != State::Reconnecting || told_other_) return Outcome::Nothing;
      told_other_ = true;
      return Outcome::OtherController;
    case Attempt::NoController:
      break;
  }
  return Outcome::Nothing;
}

void ReconnectPolicy::Watch() {
  busy_ = true;
  hurried_ = false;
  watch_link_();
  busy_ = false;
  waiting_since_ = clock_();
}

}  // namespace vzt
