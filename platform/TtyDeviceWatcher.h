#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct udev;
struct udev_monitor;

namespace vzt {

// A serial adapter's device node that came or went.
struct TtyDeviceEvent {
  enum class Kind { Added, Removed };
  Kind kind;
  std::string device;  // /dev/ttyUSB0

  bool operator==(const TtyDeviceEvent&) const = default;
};

// The event an announcement of udev stands for: only adapters' tty nodes (ttyUSB, ttyACM)
// added or removed count; nothing for any other device or action.
std::optional<TtyDeviceEvent> TtyEventOf(std::string_view action, std::string_view subsystem,
                                         std::string_view device_node);

// Listens for tty devices plugged in and pulled, through udev's monitor: the events udev's
// daemon passes on once it has made the device's names, or the kernel's own where no daemon
// runs. Its descriptor becomes readable when events wait; ReadEvents takes them without
// blocking. Without libudev, or where the monitor cannot be opened, it never listens.
class TtyDeviceWatcher {
 public:
  TtyDeviceWatcher();
  ~TtyDeviceWatcher();
  TtyDeviceWatcher(const TtyDeviceWatcher&) = delete;
  TtyDeviceWatcher& operator=(const TtyDeviceWatcher&) = delete;

  bool Listening() const { return monitor_ != nullptr; }
  // The descriptor to wait on; -1 when not listening.
  int Fd() const;
  // The adapters' events that arrived since the last call, oldest first.
  std::vector<TtyDeviceEvent> ReadEvents();

 private:
  void StopListening();

  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
};

}  // namespace vzt
