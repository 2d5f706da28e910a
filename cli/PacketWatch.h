#pragma once

#include <chrono>

namespace vzt {

class LiveFeed;

// How long `live` and `record` wait for the controller's next live packet before they take
// the link as lost and end with a failure. Packets come ten times a second.
inline constexpr int kLinkLostSeconds = 3;

// Follows the live packets the refresher hands over: whether one came since the last look,
// and whether none has come for longer than kLinkLostSeconds. Only a packet that was read
// counts; a failed read hands nothing over.
class PacketWatch {
 public:
  explicit PacketWatch(LiveFeed& feed);
  ~PacketWatch();
  PacketWatch(const PacketWatch&) = delete;
  PacketWatch& operator=(const PacketWatch&) = delete;

  // True when a packet arrived since the previous call.
  bool TakeFresh();
  bool LinkLost() const;

 private:
  LiveFeed& feed_;
  int listener_ = 0;
  bool fresh_ = false;
  std::chrono::steady_clock::time_point last_packet_ = std::chrono::steady_clock::now();
};

}  // namespace vzt
