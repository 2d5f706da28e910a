#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "gui/shared/WaitsForLink.h"
#include "reconnect/ReconnectPolicy.h"

namespace vzt {

class TSerialDataModule;

// Runs the reconnect policy in the user-interface thread. A try is the data module's
// connect in its quiet form, which opens the link only to the controller the policy
// recognises; a look at an open link is one identification request, made only while no
// live data is being fetched (that traffic would notice a lost link by itself). Nothing
// happens while a connect, save or load runs or while the user answers a message or
// picks a file.
class AutoReconnect : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 200;

  AutoReconnect(TSerialDataModule& module, int port, QObject* parent = nullptr);

  ReconnectPolicy& Policy() { return policy_; }
  // Told when the tries end at another controller; the link stays closed.
  void SetOnOtherController(std::function<void()> handler) { other_controller_ = std::move(handler); }
  // Told when a try has opened the link to the same controller again, all parameters read.
  void SetOnReconnected(std::function<void()> handler) { reconnected_ = std::move(handler); }
  // One turn of the timer, for tests that drive it themselves.
  void Tick();

 private:
  bool BusyElsewhere() const;
  bool LinkOpen() const;
  ReconnectPolicy::Attempt TryConnect(const ReconnectPolicy::RecordCheck& sameController);
  void WatchLink();

  TSerialDataModule& module_;
  int port_;
  ReconnectPolicy policy_;
  QTimer timer_;
  std::function<void()> other_controller_;
  std::function<void()> reconnected_;
};

}  // namespace vzt
