/*
 * Turns udev's device announcements into adapter plug and unplug events. TtyEventOf is the filter;
 * the watcher opens a udev context and a netlink monitor limited to the tty subsystem and hands
 * out its descriptor for the caller's wait, and ReadEvents drains what is waiting through that
 * filter. A failure during setup releases everything, leaving a watcher that never listens;
 * without libudev the members stay null.
 */
#include "platform/TtyDeviceWatcher.h"

#ifdef VZT_HAVE_LIBUDEV
#include <libudev.h>
#include <unistd.h>
#endif

namespace vzt {

namespace {

bool AdapterNode(std::string_view node) {
  for (std::string_view prefix : {"/dev/ttyUSB", "/dev/ttyACM"})
    if (node.size() > prefix.size() && node.starts_with(prefix)) return true;
  return false;
}

}  // namespace

std::optional<TtyDeviceEvent> TtyEventOf(std::string_view action, std::string_view subsystem,
                                         std::string_view device_node) {
  if (subsystem != "tty" || !AdapterNode(device_node)) return std::nullopt;
  if (action == "add") return TtyDeviceEvent{TtyDeviceEvent::Kind::Added, std::string(device_node)};
  if (action == "remove") return TtyDeviceEvent{TtyDeviceEvent::Kind::Removed, std::string(device_node)};
  return std::nullopt;
}

#ifdef VZT_HAVE_LIBUDEV

namespace {

// More than a hub full of adapters; a flood of events is read on the next turn.
constexpr int kMostEventsAtOnce = 64;

// udev's getters may return null, for instance for a device with no node; that reads as empty text
// and is then filtered out.
std::string_view OrEmpty(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Without udev's daemon (a container, a bare initramfs) nobody passes events on.
bool UdevDaemonRuns() { return ::access("/run/udev/control", F_OK) == 0; }

}  // namespace

TtyDeviceWatcher::TtyDeviceWatcher() {
  udev_ = udev_new();
  if (!udev_) return;
  // Takes the daemon's events when its control socket exists and the kernel's raw events
  // otherwise.
  monitor_ = udev_monitor_new_from_netlink(udev_, UdevDaemonRuns() ? "udev" : "kernel");
  if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0)
    StopListening();
}

TtyDeviceWatcher::~TtyDeviceWatcher() { StopListening(); }

void TtyDeviceWatcher::StopListening() {
  if (monitor_) udev_monitor_unref(monitor_);
  monitor_ = nullptr;
  if (udev_) udev_unref(udev_);
  udev_ = nullptr;
}

int TtyDeviceWatcher::Fd() const { return monitor_ ? udev_monitor_get_fd(monitor_) : -1; }

std::vector<TtyDeviceEvent> TtyDeviceWatcher::ReadEvents() {
  std::vector<TtyDeviceEvent> events;
  if (!monitor_) return events;
  // At most kMostEventsAtOnce events are taken per call, so a flood cannot hold the caller; the
  // rest stay queued for the next call.
  for (int i = 0; i < kMostEventsAtOnce; ++i) {
    udev_device* device = udev_monitor_receive_device(monitor_);
    if (!device) break;
    const auto event = TtyEventOf(OrEmpty(udev_device_get_action(device)),
                                  OrEmpty(udev_device_get_subsystem(device)),
                                  OrEmpty(udev_device_get_devnode(device)));
    // Released only after TtyEventOf has copied the node name, because the views point into the
    // device's own strings.
    udev_device_unref(device);
    if (event) events.push_back(*event);
  }
  return events;
}

#else

TtyDeviceWatcher::TtyDeviceWatcher() = default;
TtyDeviceWatcher::~TtyDeviceWatcher() = default;
// Without libudev both members are already null, so Listening stays false.
void TtyDeviceWatcher::StopListening() {
  udev_ = nullptr;
  monitor_ = nullptr;
}
int TtyDeviceWatcher::Fd() const { return -1; }
std::vector<TtyDeviceEvent> TtyDeviceWatcher::ReadEvents() { return {}; }

#endif

}  // namespace vzt
