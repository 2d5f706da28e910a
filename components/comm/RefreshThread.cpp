/*
 * Keeps registered controller values fresh on a background thread and hands each fetched value to
 * its clients. The thread itself only sleeps, parks while disabled and, each cycle, asks the main
 * thread to run RefreshPass and waits for it to finish, so fetches and deliveries run on the main
 * thread under lock_. Elements are keyed by code and index, share one buffer among all clients of
 * that value, and are fetched once per pass when that fetch succeeds. park_mutex_ and wake_ carry
 * enable and termination signals. Where both locks are taken, lock_ comes before park_mutex_.
 */
#include "RefreshThread.h"

#include <algorithm>

#include "components/comm/QorConnection.h"
#include "components/comm/RefreshTarget.h"
#include "components/comm/SerialLink.h"
#include "platform/MainThread.h"
#include "platform/Messages.h"
#include "platform/ThreadPriority.h"
#include "platform/Timing.h"

namespace vzt {

namespace {

constexpr int kMinSleepTime = 20;
constexpr std::size_t kLargeBufferWords = 64;
constexpr std::uint32_t kPacketSizeWords = 64;

std::size_t BufferWords(int code) {
  const auto c = static_cast<unsigned>(code);
  // Vector and packet codes get a 64-word buffer; every other code gets one word.
  return (c & (RC_VECTOR | RC_PACKET)) != 0 ? kLargeBufferWords : 1;
}

}  // namespace

TRefreshThread::TRefreshThread(int sleepTime)
    : sleep_time_(std::max(kMinSleepTime, sleepTime)), clock_(&GetTickCount) {
  MainThread::Instance();  // the dispatcher must know the main thread before ours starts
  thread_ = std::thread([this] { Execute(); });
}

TRefreshThread::~TRefreshThread() {
  // Joining first means the elements are cleared with no thread left to run a pass over them.
  Terminate();
  std::lock_guard guard(lock_);
  elements_.clear();
}

void TRefreshThread::Terminate() {
  {
    std::lock_guard park(park_mutex_);
    terminated_ = true;
  }
  wake_.notify_all();
  // The thread may be waiting for the main thread to run a pass: keep running them.
  auto& main = MainThread::Instance();
  // On the main thread, a worker blocked in RunAndWait can finish only if the main thread runs its
  // pass, so passes keep being processed until finished_ is set. Called from another thread, it
  // just joins.
  if (main.IsMainThread()) {
    while (!finished_.load()) main.WaitAndProcess(std::chrono::milliseconds(5));
  }
  if (thread_.joinable()) thread_.join();
}

void TRefreshThread::Execute() {
  // The id is stored so a SetPriority from another thread can reach this thread; a priority set
  // before this point is applied here.
  native_id_ = CurrentThreadId();
  ApplyPriority();
  while (!terminated_.load()) {
    if (!enabled_.load() && !parked_.load()) ParkUntilEnabled();
    // Termination is checked after each wait, so a Terminate during a park or a sleep ends the
    // loop without another pass.
    if (terminated_.load()) break;
    SleepOrStop();
    if (terminated_.load()) break;
    MainThread::Instance().RunAndWait([this] { RefreshPass(); });
  }
  finished_ = true;
}

// The waker clears the parked flag itself, so GetEnabled is true as soon as SetEnabled(true)
// returns, not only once the scheduler has let this thread run again.
void TRefreshThread::ParkUntilEnabled() {
  std::unique_lock park(park_mutex_);
  // Rechecked under the park mutex: SetEnabled clears parked_ under the same mutex after setting
  // enabled_, so an enable cannot fall between this check and the wait.
  if (enabled_.load()) return;
  parked_ = true;
  wake_.wait(park, [&] { return !parked_.load() || terminated_.load(); });
  parked_ = false;
}

void TRefreshThread::SleepOrStop() {
  const auto pause = std::chrono::milliseconds(SleepTime());  // before the park mutex: lock order
  std::unique_lock park(park_mutex_);
  // The sleep ends early only on termination, not on an enable or a new sleep time.
  wake_.wait_for(park, pause, [&] { return terminated_.load(); });
}

void TRefreshThread::SetConnection(TQorConnection* connection) {
  std::lock_guard guard(lock_);
  connection_ = connection;
}

REFRESH_ELEMENT* TRefreshThread::FindElement(int code, int index) {
  for (auto& e : elements_)
    if (e->code == code && e->index == index) return e.get();
  return nullptr;
}

REFRESH_CLIENT* TRefreshThread::FindClient(int code, int index, Component* client) {
  REFRESH_ELEMENT* e = FindElement(code, index);
  if (!e) return nullptr;
  for (REFRESH_CLIENT& c : e->clients)
    if (c.client == client) return &c;
  return nullptr;
}

bool TRefreshThread::AddRefresh(Component* client, int interval, int code, int index) {
  std::lock_guard guard(lock_);
  // A zero or negative interval is refused and nothing is registered.
  if (interval <= 0) return false;
  if (REFRESH_CLIENT* existing = FindClient(code, index, client)) {
    existing->interval = interval;
    // A client added again takes the new interval and becomes due on the next pass.
    existing->last_time = 0;
    return true;
  }
  REFRESH_ELEMENT* e = FindElement(code, index);
  if (!e) {
    auto fresh = std::make_unique<REFRESH_ELEMENT>();
    fresh->code = code;
    fresh->index = index;
    fresh->buffer.assign(BufferWords(code), 0);
    e = fresh.get();
    elements_.push_back(std::move(fresh));
  }
  e->clients.push_back({true, 0, interval, client});
  return true;
}

void TRefreshThread::RemoveRefresh(Component* client, int code, int index) {
  std::lock_guard guard(lock_);
  REFRESH_ELEMENT* e = FindElement(code, index);
  if (!e) return;
  auto& cs = e->clients;
  cs.erase(std::remove_if(cs.begin(), cs.end(), [&](const auto& c) { return c.client == client; }),
           cs.end());
  // The element goes with its last client, and its buffer with it.
  if (cs.empty())
    elements_.erase(std::find_if(elements_.begin(), elements_.end(),
                                 [&](const auto& p) { return p.get() == e; }));
}

void TRefreshThread::SuspendRefresh(Component* client, int code, int index) {
  std::lock_guard guard(lock_);
  if (REFRESH_CLIENT* c = FindClient(code, index, client)) c->active = false;
}

void TRefreshThread::ResumeRefresh(Component* client, int code, int index) {
  std::lock_guard guard(lock_);
  if (REFRESH_CLIENT* c = FindClient(code, index, client)) c->active = true;
}

void TRefreshThread::RemoveAll() {
  std::lock_guard guard(lock_);
  elements_.clear();
}

void TRefreshThread::SetEnabled(bool enabled) {
  std::lock_guard guard(lock_);
  enabled_ = enabled;
  if (enabled) {
    std::lock_guard park(park_mutex_);
    parked_ = false;
    wake_.notify_all();
  }
}

bool TRefreshThread::IsEnabled() {
  std::lock_guard guard(lock_);
  return enabled_.load();
}

void TRefreshThread::SetSleepTime(int ms) {
  std::lock_guard guard(lock_);
  sleep_time_ = ms;
}

int TRefreshThread::SleepTime() {
  std::lock_guard guard(lock_);
  return sleep_time_;
}

void TRefreshThread::SetPriority(TThreadPriority priority) {
  priority_ = priority;
  ApplyPriority();
}

void TRefreshThread::ApplyPriority() {
  const int tid = native_id_.load();
  if (tid != 0) SetThreadLevel(tid, static_cast<int>(priority_.load()));
}

void TRefreshThread::ReloadAll() {
  // The lock is taken in the main thread, where the pass runs, never held across the wait.
  MainThread::Instance().RunAndWait([this] {
    std::lock_guard guard(lock_);
    // force_ makes every client due for this one pass, suspended ones included.
    force_ = true;
    RefreshPass();
    force_ = false;
  });
}

bool TRefreshThread::IsDue(const REFRESH_CLIENT& client, std::uint32_t now) const {
  // A last_time of 0 marks a client not yet served.
  if (force_ || client.last_time == 0) return true;
  // Elapsed time, not "last + interval": the tick counter wraps every 49.7 days.
  return TicksSince(client.last_time, now) > static_cast<std::uint32_t>(client.interval);
}

bool TRefreshThread::Fetch(REFRESH_ELEMENT& element) {
  TSerialLink* link = connection_->Link();
  // The connection's lock is held across the read, so SwapLink, ForgetLinkCache and UnloadDll wait
  // for it.
  std::lock_guard guard(connection_->Lock());
  const auto code = static_cast<unsigned>(element.code);
  int* words = reinterpret_cast<int*>(element.buffer.data());
  if ((code & RC_PACKET) != 0) {
    // The first word is set to the packet size before the read; the packet's words go after it.
    element.buffer[0] = kPacketSizeWords;
    return link->ReadPacket(element.code, element.buffer.data() + 1, words);
  }
  // A non-negative index reads one element of the value; a negative one reads the whole value.
  if (element.index >= 0) return link->ReadElement(element.code, words, element.index);
  return link->ReadValue(element.code, words);
}

void TRefreshThread::Deliver(REFRESH_ELEMENT& element, Component* client) {
  // A MessageTarget is tried first, and a client of neither kind receives nothing.
  if (auto* target = dynamic_cast<MessageTarget*>(client))
    target->Perform(MSG_PACKET_ARRIVED, AsWParam(element.buffer.data()), 0);
  else if (auto* target = dynamic_cast<RefreshTarget*>(client))
    target->UpdateData(element.buffer.data());
}

void TRefreshThread::RefreshPass() {
  std::lock_guard guard(lock_);
  // The pass does nothing while disabled, without a connection or library, or with the link
  // closed.
  if (!enabled_.load() || !connection_ || !connection_->LibraryLoaded() ||
      connection_->Link()->IsOpen() == 0)
    return;
  const std::uint32_t now = clock_();
  for (auto& element : elements_) {
    bool fetched = false;
    for (REFRESH_CLIENT& c : element->clients) {
      if (!c.active && !force_) continue;
      if (!IsDue(c, now)) continue;
      // The first due client triggers the fetch and later due clients reuse the buffer. After a
      // failed fetch, the next due client tries again, and clients not served keep their
      // last_time.
      if (!fetched) fetched = Fetch(*element);
      if (!fetched) continue;
      Deliver(*element, c.client);
      c.last_time = now;
    }
  }
}

// Swapped under lock_, so a pass never reads the clock while it is being replaced.
void TRefreshThread::SetClock(std::function<std::uint32_t()> clock) {
  std::lock_guard guard(lock_);
  clock_ = std::move(clock);
}

std::vector<REFRESH_ELEMENT> TRefreshThread::Elements() {
  std::lock_guard guard(lock_);
  std::vector<REFRESH_ELEMENT> copy;
  // Each element is copied with its clients and buffer, so the caller reads a snapshot without
  // holding lock_.
  for (const auto& e : elements_) copy.push_back(*e);
  return copy;
}

}  // namespace vzt
