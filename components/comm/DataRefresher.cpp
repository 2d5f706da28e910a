/*
 * Gives the refresh thread a component face: each call is forwarded to the TRefreshThread it owns.
 * At design time no thread is made, so every call does nothing and AddRefresh still reports
 * success. It also watches its connection through free notifications. When that component is
 * removed, both this object and the thread drop the pointer before it can be used again.
 */
#include "DataRefresher.h"

#include "components/comm/QorConnection.h"
#include "platform/MainThread.h"

namespace vzt {

TDataRefresher::TDataRefresher(Component* owner) : Component(owner) {
  // The thread starts with the sleep time held at construction. Later changes reach it through
  // SetSleepTime.
  if (!IsDesigning()) thread_ = std::make_unique<TRefreshThread>(sleep_time_);
}

TDataRefresher::~TDataRefresher() {
  if (thread_) {
    // The elements are cleared first, so passes the main thread still runs while the thread is
    // joined find nothing to fetch or deliver.
    thread_->RemoveAll();
    thread_.reset();  // wakes, terminates and joins, running posted passes meanwhile
  }
  if (connection_) RemoveFreeNotification(connection_);
}

bool TDataRefresher::AddRefresh(Component* client, int interval, int code, int index) {
  return thread_ ? thread_->AddRefresh(client, interval, code, index) : true;
}

void TDataRefresher::RemoveRefresh(Component* client, int code, int index) {
  if (thread_) thread_->RemoveRefresh(client, code, index);
}

void TDataRefresher::SuspendRefresh(Component* client, int code, int index) {
  if (thread_) thread_->SuspendRefresh(client, code, index);
}

void TDataRefresher::ResumeRefresh(Component* client, int code, int index) {
  if (thread_) thread_->ResumeRefresh(client, code, index);
}

void TDataRefresher::RemoveAll() {
  if (thread_) thread_->RemoveAll();
}

void TDataRefresher::ReloadAll() {
  if (thread_) thread_->ReloadAll();
}

void TDataRefresher::SetEnabled(bool enabled) {
  if (thread_) thread_->SetEnabled(enabled);
}

bool TDataRefresher::GetEnabled() {
  if (!thread_) return false;
  // Runs work posted to the main thread before the parked flag is read, so a thread blocked
  // waiting on a posted pass is not held there.
  MainThread::Instance().ProcessPending();
  return !thread_->IsParked();
}

void TDataRefresher::SetSleepTime(int ms) {
  // Zero or negative times are ignored. A positive time is passed on as it is, without the
  // thread's construction floor.
  if (ms <= 0) return;
  sleep_time_ = ms;
  if (thread_) thread_->SetSleepTime(ms);
}

void TDataRefresher::SetPriority(TThreadPriority priority) {
  priority_ = priority;
  if (thread_) thread_->SetPriority(priority);
}

void TDataRefresher::SetConnection(TQorConnection* connection) {
  // Only a different previous connection is unregistered, so setting the same connection again
  // keeps its registration.
  if (connection_ && connection_ != connection) RemoveFreeNotification(connection_);
  if (connection) FreeNotification(connection);
  connection_ = connection;
  if (thread_) thread_->SetConnection(connection);
}

void TDataRefresher::Notification(Component* component, Operation operation) {
  // Clearing the thread's pointer too makes its next pass find no connection and return without
  // touching the link.
  if (operation == Operation::opRemove && component && component == connection_) {
    connection_ = nullptr;
    if (thread_) thread_->SetConnection(nullptr);
  }
  Component::Notification(component, operation);
}

bool TDataRefresher::SetProperty(std::string_view name, const PropertyValue& value) {
  using T = TDataRefresher;
  static const PropertyTable<T> properties = {
      {"SleepTime", IntProperty(&T::SetSleepTime)},
      {"Priority", IntProperty(&T::SetPriority)},
      {"Connection", ReferenceProperty(&T::SetConnection)},
  };
  // Names missing from this table fall through to the base component.
  if (auto taken = properties.Apply(*this, name, value)) return *taken;
  return Component::SetProperty(name, value);
}

}  // namespace vzt
