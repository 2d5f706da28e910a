/*
 * Simulates a serial link for tests. Written bytes are decoded into frames, and each frame is
 * recorded in requests. The frame then goes to the responder of the device opened last, and its
 * reply bytes queue up for Read. Open works out success from devices, unplugged and open_errors,
 * and it clears the decoder and the queue so an earlier device leaves nothing behind. A Read that
 * finds the queue empty adds the whole time-out to the shared clock instead of waiting.
 */
#include "serlink/ScriptedPort.h"

#include <algorithm>
#include <cerrno>

#include "serlink/WireFrame.h"

namespace vzt::test {

wire::Bytes ReplyTo(const WireFrame& request, const wire::Bytes& payload) {
  return EncodeFrame({request.sequence, wire::ReplyCommand(request.command), payload});
}

bool ScriptedPort::Open(const std::string& device, int baud_rate) {
  open_attempts.push_back(device);
  // A device listed in open_errors fails to open even when it also has a responder.
  open_ = devices.count(device) > 0 && !unplugged && open_errors.count(device) == 0;
  open_error_ = open_                              ? 0
                : open_errors.count(device) > 0    ? open_errors.at(device)
                                                   : ENOENT;
  current_ = device;
  baud = baud_rate;
  decoder_.Reset();
  incoming_.clear();
  return open_;
}

bool ScriptedPort::SetBaud(int baud_rate) {
  baud = baud_rate;
  return open_;
}

bool ScriptedPort::Write(std::span<const std::uint8_t> bytes) {
  if (!open_ || unplugged) return false;
  for (DecodeEvent& event : decoder_.Feed(bytes)) {
    if (event.kind != DecodeEvent::kFrame) continue;
    requests.push_back(event.frame);
    // While open_ holds, current_ was found in devices, so this finds the responder given at Open;
    // an empty one leaves the request unanswered.
    const Responder& respond = devices[current_];
    if (!respond) continue;
    const wire::Bytes reply = respond(event.frame);
    incoming_.insert(incoming_.end(), reply.begin(), reply.end());
  }
  return true;
}

int ScriptedPort::Read(std::span<std::uint8_t> into, int timeout_ms) {
  if (!open_ || unplugged) return kDeviceLost;
  if (incoming_.empty()) {
    // A negative time-out counts as zero: Read(buf, -5) adds nothing, while Read(buf, 200) adds
    // 200.
    clock_ += static_cast<std::uint64_t>(std::max(timeout_ms, 0));
    return 0;
  }
  // A short buffer takes only part of the queue, and the rest waits for the next Read.
  const std::size_t n = std::min(into.size(), incoming_.size());
  std::copy_n(incoming_.begin(), n, into.begin());
  incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<std::ptrdiff_t>(n));
  return static_cast<int>(n);
}

}  // namespace vzt::test
