#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace vzt {

// Re-entrant for the thread that holds it, as the platform's critical section is.
class CriticalSection {
 public:
  void Acquire() {
    mutex_.lock();
    Enter();
  }
  void Release() {
    Leave();
    mutex_.unlock();
  }
  bool TryAcquire() {
    if (!mutex_.try_lock()) return false;
    Enter();
    return true;
  }

  // BasicLockable, so std::lock_guard and std::unique_lock work too.
  void lock() { Acquire(); }
  void unlock() { Release(); }

  // Whether the calling thread holds the section, for checks that a caller took it.
  bool HeldByCurrentThread() const { return owner_.load() == std::this_thread::get_id(); }

 private:
  // Only the holder runs these, so the depth needs no guard of its own.
  void Enter() {
    if (depth_++ == 0) owner_.store(std::this_thread::get_id());
  }
  void Leave() {
    if (--depth_ == 0) owner_.store(std::thread::id());
  }

  std::recursive_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;
};

}  // namespace vzt
