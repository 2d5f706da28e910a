#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Messages.h"
#include "recorder/LiveSample.h"

namespace vzt {

class TSerialDataModule;
class TDataRefresher;
class TQorPacketData;

// Turns every live packet the refresher fetches into a sample for the chart and the
// recorder. It is a client of the refresher of its own, at the live items' interval, and
// takes the values from the packet it is handed, so values and bytes always belong to the
// same packet whatever the items' own timing.
class LiveFeed : public Component, public MessageTarget {
 public:
  using Listener = std::function<void(const LiveSample&)>;

  explicit LiveFeed(TSerialDataModule& module, Component* owner = nullptr);
  ~LiveFeed() override;

  int AddListener(Listener listener);
  void RemoveListener(int id);

  // Builds the sample for a packet buffer (size word, then data) as the refresher hands it.
  LiveSample SampleOf(const unsigned char* buffer) const;

  LParam Perform(unsigned msg, WParam wparam, LParam lparam) override;
  void Notification(Component* component, Operation operation) override;

 private:
  double ValueAt(const TQorPacketData& item, const unsigned char* data, int size) const;

  TDataRefresher* refresher_ = nullptr;
  std::array<TQorPacketData*, kLiveValueCount> items_{};
  std::vector<std::pair<int, Listener>> listeners_;
  int next_id_ = 1;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace vzt
