/*
 * Listens on a LiveFeed, noting that a sample came and when it came. The listener's lambda
 * captures this, so the destructor removes it before the object goes away.
 */
#include "cli/PacketWatch.h"

#include "recorder/LiveFeed.h"

namespace vzt {

PacketWatch::PacketWatch(LiveFeed& feed) : feed_(feed) {
  listener_ = feed_.AddListener([this](const LiveSample&) {
    fresh_ = true;
    last_packet_ = std::chrono::steady_clock::now();
  });
}

PacketWatch::~PacketWatch() { feed_.RemoveListener(listener_); }

bool PacketWatch::TakeFresh() {
  // Reads and clears in one call, so each packet is reported once.
  const bool fresh = fresh_;
  fresh_ = false;
  return fresh;
}

bool PacketWatch::LinkLost() const {
  return std::chrono::steady_clock::now() - last_packet_ > std::chrono::seconds(kLinkLostSeconds);
}

}  // namespace vzt
