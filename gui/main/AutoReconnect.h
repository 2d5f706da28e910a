#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "gui/shared/WaitsForLink.h"
#include "platform/TtyDeviceWatcher.h"
#include "reconnect/ReconnectPolicy.h"

namespace vzt {

class LinkAdapters;
class TSerialDataModule;

// Runs the reconnect policy in the user-interface thread. A try is the data module's
// connect in its quiet form, which opens the link only to the controller the policy
// recognises; a look at an open link is one identification request, made only while no
// live data is being fetched (that traffic would notice a lost link by itself). Nothing
// happens while a connect, save or load runs or while the user answers a message or
// picks a file. With the adapters known, a try that finds another controller goes on to
// every other adapter, since the lost one may come back on any of them. Where udev tells of
// adapters plugged in and pulled, each makes the due try or look at once; the timer alone
// finds the rest (a pseudo-terminal comes and goes without a word).
class AutoReconnect : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 200;

  AutoReconnect(TSerialDataModule& module, int port, QObject* parent = nullptr);

  ReconnectPolicy& Policy() { return policy_; }
  // The adapters a try may go through; without them a try is the automatic search alone.
  void SetAdapters(LinkAdapters* adapters) { adapters_ = adapters; }
  // A device was plugged in or pulled: the try or the look is made now, not at its turn.
  void DevicesChanged();
  // Told once per lost link when another controller answers; the link stays closed and the
  // tries go on.
  void SetOnOtherController(std::function<void()> handler) { other_controller_ = std::move(handler); }
  // Told when a try has opened the link to the same controller again, all parameters read.
  void SetOnReconnected(std::function<void()> handler) { reconnected_ = std::move(handler); }
  // One turn of the timer, for tests that drive it themselves.
  void Tick();

 private:
  bool BusyElsewhere() const;
  bool LinkOpen() const;
  ReconnectPolicy::Attempt TryConnect(const ReconnectPolicy::RecordCheck& sameController);
  // One quiet connect on device, or by the automatic search without one; the devices where
  // another controller answered are added to refused.
  ReconnectPolicy::Attempt TryOn(const std::string& device, const ReconnectPolicy::RecordCheck& sameController,
                                 std::vector<std::string>& refused);
  ReconnectPolicy::Attempt TryOtherAdapters(const ReconnectPolicy::RecordCheck& sameController,
                                            std::vector<std::string>& refused);
  void WatchLink();
  void ListenForDevices();

  TSerialDataModule& module_;
  int port_;
  LinkAdapters* adapters_ = nullptr;
  ReconnectPolicy policy_;
  QTimer timer_;
  TtyDeviceWatcher devices_;
  std::function<void()> other_controller_;
  std::function<void()> reconnected_;
};

}  // namespace vzt
