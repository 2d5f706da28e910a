/*
 * Runs the reconnect policy from a timer that fires every kTickMs and, where the device watcher
 * listens, from udev events on adapters plugged in or pulled. Each turn first checks that no wait
 * window and no modal window (other than one flagged as waiting for the link) is up, then lets the
 * policy decide. A try is a quiet connect by the automatic search; when another controller answers
 * and adapters are known, each listed adapter not yet refused is tried in turn. A look at an open
 * link is one identification read under the connection's lock, made only while live data is off.
 */
#include "gui/main/AutoReconnect.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <array>
#include <mutex>

#include "gui/main/LinkAdapters.h"
#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "datamodule/SerialDataModule.h"
#include "platform/Timing.h"

namespace vzt {

namespace {

// An adapter matches by its device path, or by its by-id name when it has one; an adapter without
// a by-id name is matched by device alone.
bool Refused(const AdapterEntry& adapter, const std::vector<std::string>& refused) {
  for (const std::string& device : refused)
    if (device == adapter.device || (!adapter.by_id.empty() && device == adapter.by_id)) return true;
  return false;
}

}  // namespace

// The policy gets the tick counter, the try and the look as callbacks. The timer starts here, so
// the first turn comes about kTickMs after construction.
AutoReconnect::AutoReconnect(TSerialDataModule& module, int port, QObject* parent)
    : QObject(parent),
      module_(module),
      port_(port),
      policy_(&GetTickCount, [this](const ReconnectPolicy::RecordCheck& same) { return TryConnect(same); },
              [this] { WatchLink(); }) {
  connect(&timer_, &QTimer::timeout, this, &AutoReconnect::Tick);
  timer_.start(kTickMs);
  ListenForDevices();
}

void AutoReconnect::ListenForDevices() {
  // Without device events the timer alone drives the turns.
  if (!devices_.Listening()) return;
  // The notifier is a child of this object, so it goes with it.
  auto* events = new QSocketNotifier(devices_.Fd(), QSocketNotifier::Read, this);
  connect(events, &QSocketNotifier::activated, this, [this] {
    // A read that yields no events is not treated as a change.
    if (!devices_.ReadEvents().empty()) DevicesChanged();
  });
}

void AutoReconnect::Tick() {
  if (BusyElsewhere()) return;
  // The other-controller handler is called only when this turn's outcome says so.
  if (policy_.Tick() == ReconnectPolicy::Outcome::OtherController && other_controller_) other_controller_();
}

void AutoReconnect::DevicesChanged() {
  // Hurry makes the policy's next tick act now; the Tick that follows still does nothing while the
  // user is busy elsewhere.
  policy_.Hurry();
  Tick();
}

// A connect, save or load shows the wait window and may run the event loop; any modal
// window (a message, a file dialog, the restore points) waits for the user, who has the
// say until it closes, unless it is a window that waits for the link to come back.
bool AutoReconnect::BusyElsewhere() const {
  if (module_.CurrentWaitWindow()) return true;
  const QWidget* modal = QApplication::activeModalWidget();
  return modal && !modal->property(kWaitsForLinkProperty).toBool();
}

bool AutoReconnect::LinkOpen() const { return module_.LinkOpen(); }

ReconnectPolicy::Attempt AutoReconnect::TryConnect(const ReconnectPolicy::RecordCheck& sameController) {
  std::vector<std::string> refused;
  // An empty device means the automatic search; refused collects the devices where another
  // controller answered.
  const ReconnectPolicy::Attempt attempt = TryOn({}, sameController, refused);
  // SameController and NoController go straight back to the policy; only OtherController, with
  // adapters set, goes on to the other adapters.
  if (attempt != ReconnectPolicy::Attempt::OtherController || !adapters_) return attempt;
  return TryOtherAdapters(sameController, refused);
}

ReconnectPolicy::Attempt AutoReconnect::TryOtherAdapters(const ReconnectPolicy::RecordCheck& sameController,
                                                         std::vector<std::string>& refused) {
  const auto adapters = adapters_->List();
  // A library that cannot list adapters leaves the result of the automatic search.
  if (!adapters) return ReconnectPolicy::Attempt::OtherController;
  for (const AdapterEntry& adapter : *adapters) {
    if (Refused(adapter, refused)) continue;
    // Adapters are tried in list order and the first that brings back the same controller ends the
    // loop; NoController on one adapter does not stop the others.
    if (TryOn(adapter.device, sameController, refused) == ReconnectPolicy::Attempt::SameController)
      return ReconnectPolicy::Attempt::SameController;
  }
  return ReconnectPolicy::Attempt::OtherController;
}

ReconnectPolicy::Attempt AutoReconnect::TryOn(const std::string& device,
                                              const ReconnectPolicy::RecordCheck& sameController,
                                              std::vector<std::string>& refused) {
  // The adapters learn which device the next connect uses.
  if (adapters_) adapters_->PrepareConnect(device);
  ConnectRequest request;
  request.quiet = true;
  // Called with the controller's identification record; each rejection adds the link's device to
  // refused, which TryOtherAdapters then skips.
  request.acceptController = [this, &sameController, &refused](std::span<const unsigned char> record) {
    if (sameController(record)) return true;
    refused.push_back(module_.QorConnection()->LinkDevice());
    return false;
  };
  const int result = module_.Connect(port_, 0, request);
  // Only kConnectDone with the link actually open counts as a reconnect and calls reconnected_; an
  // already open link is SameController without that call. Every other result is NoController.
  if (result == kConnectRefused) return ReconnectPolicy::Attempt::OtherController;
  if (result == kConnectAlreadyOpen) return ReconnectPolicy::Attempt::SameController;
  if (result == kConnectDone && LinkOpen()) {
    if (reconnected_) reconnected_();
    return ReconnectPolicy::Attempt::SameController;
  }
  return ReconnectPolicy::Attempt::NoController;
}

// The library only notices a vanished device when it talks to it.
void AutoReconnect::WatchLink() {
  // With live data on, its own traffic reaches the device, so no extra request is made.
  if (!LinkOpen() || module_.DataRefresher()->GetEnabled()) return;
  TQorConnection* connection = module_.QorConnection();
  std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record{};
  // The record read is discarded; the request only gives the library a chance to find the device
  // gone.
  std::lock_guard lock(connection->Lock());
  connection->Link()->ReadIdentification(record.data());
}

}  // namespace vzt
