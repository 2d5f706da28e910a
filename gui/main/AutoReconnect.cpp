#include "gui/main/AutoReconnect.h"

#include <QApplication>
#include <QWidget>
#include <array>
#include <mutex>

#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "datamodule/SerialDataModule.h"
#include "platform/Timing.h"

namespace vzt {

AutoReconnect::AutoReconnect(TSerialDataModule& module, int port, QObject* parent)
    : QObject(parent),
      module_(module),
      port_(port),
      policy_(&GetTickCount, [this](const ReconnectPolicy::RecordCheck& same) { return TryConnect(same); },
              [this] { WatchLink(); }) {
  connect(&timer_, &QTimer::timeout, this, &AutoReconnect::Tick);
  timer_.start(kTickMs);
}

void AutoReconnect::Tick() {
  if (BusyElsewhere()) return;
  if (policy_.Tick() == ReconnectPolicy::Outcome::OtherController && other_controller_) other_controller_();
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
  ConnectRequest request;
  request.quiet = true;
  request.acceptController = [&sameController](std::span<const unsigned char> record) {
    return sameController(record);
  };
  const int result = module_.Connect(port_, 0, request);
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
  if (!LinkOpen() || module_.DataRefresher()->GetEnabled()) return;
  TQorConnection* connection = module_.QorConnection();
  std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record{};
  std::lock_guard lock(connection->Lock());
  connection->Link()->ReadIdentification(record.data());
}

}  // namespace vzt
