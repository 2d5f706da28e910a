#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace vzt {

// Brings a lost controller link back by itself, and only to the controller it had.
//
// After an open link is lost, every kRetryIntervalMs (counted from the end of the previous
// try, so a slow try never leaves the windows without time of their own) it makes one silent
// try of the connection procedure. The try shows the identification record of whatever
// controller answered to IsSameController and opens the link only when that says yes. The
// same controller ends the retries connected. Another one is reported once and passed over:
// the tries go on, since the lost controller may come back on another adapter. While a link
// is open it asks for a look at the link every kWatchIntervalMs, so that a vanished device
// is noticed even when nothing else talks to the controller. A device plugged in or pulled
// (Hurry) makes the try or the look due at once.
//
// The policy itself never reaches the controller: the callbacks do, and they only read.
// It keeps no clock of its own; Tick is called often (every few hundred ms) by its owner.
class ReconnectPolicy {
 public:
  enum class State {
    Idle,          // no link, or one that was closed on purpose: nothing to bring back
    Connected,     // a link is open to the controller whose record is kept
    Reconnecting,  // that link was lost; tries run
  };
  // What one try of the connection procedure found.
  enum class Attempt { NoController, SameController, OtherController };
  // What a tick did that the user should hear about.
  enum class Outcome { Nothing, Reconnected, OtherController };

  static constexpr std::uint32_t kRetryIntervalMs = 2000;
  static constexpr std::uint32_t kWatchIntervalMs = 2000;

  // Milliseconds from any start; the count may wrap.
  using Clock = std::function<std::uint32_t()>;
  using RecordCheck = std::function<bool(std::span<const std::uint8_t> record)>;
  // One silent try: identify whatever answers, hand its record to the check and open the
  // link only if the check accepts it.
  using TryConnect = std::function<Attempt(const RecordCheck& sameController)>;
  using WatchLink = std::function<void()>;

  ReconnectPolicy(Clock clock, TryConnect tryConnect, WatchLink watchLink = {});

  // Off: a lost link stays lost (tries that run stop) and open links are not watched.
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }
  State CurrentState() const { return state_; }
  bool Reconnecting() const { return state_ == State::Reconnecting; }

  // A link opened to the controller with this identification record.
  void LinkOpened(std::span<const std::uint8_t> record);
  // The open link went away without being asked to; true when tries start.
  bool LinkLost();
  // A command of the user's takes over (a file is loaded or saved, a connect by hand): tries
  // that run stop; an open link stays watched.
  void StopRetries();
  // The link is closed on purpose or the program ends: nothing is brought back any more.
  void Stop();

  // A device came or went: the next tick makes its try or its look without waiting for the
  // interval.
  void Hurry();

  // Makes the try or the look that is due, unless one is already running (a try may run
  // an event loop that calls back in here).
  Outcome Tick();

  bool IsSameController(std::span<const std::uint8_t> record) const;

 private:
  bool Due(std::uint32_t interval) const;
  Outcome TryOnce();
  void Watch();

  Clock clock_;
  TryConnect try_connect_;
  WatchLink watch_link_;
  bool enabled_ = true;
  State state_ = State::Idle;
  std::vector<std::uint8_t> record_;
  std::uint32_t waiting_since_ = 0;
  bool hurried_ = false;
  bool told_other_ = false;  // since the link was lost
  bool busy_ = false;
};

}  // namespace vzt
