// What counts as an adapter plugged in or pulled among udev's announcements, and a watcher
// that never blocks whether or not the machine lets it listen.

#include <gtest/gtest.h>

#include <optional>

#include "platform/TtyDeviceWatcher.h"

namespace vzt {
namespace {

using Kind = TtyDeviceEvent::Kind;

TEST(TtyDeviceWatcher, OnlyAdaptersComingAndGoingCount) {
  struct Case {
    const char* action;
    const char* subsystem;
    const char* node;
    std::optional<TtyDeviceEvent> expected;
  };
  const Case cases[] = {
      {"add", "tty", "/dev/ttyUSB0", TtyDeviceEvent{Kind::Added, "/dev/ttyUSB0"}},
      {"remove", "tty", "/dev/ttyUSB12", TtyDeviceEvent{Kind::Removed, "/dev/ttyUSB12"}},
      {"add", "tty", "/dev/ttyACM3", TtyDeviceEvent{Kind::Added, "/dev/ttyACM3"}},
      // The USB device and its interface come and go with the tty: one event is enough.
      {"add", "usb", "/dev/bus/usb/001/004", std::nullopt},
      {"add", "usb-serial", "", std::nullopt},
      // Settings changed and drivers bound say nothing about the node being there.
      {"change", "tty", "/dev/ttyUSB0", std::nullopt},
      {"bind", "tty", "/dev/ttyUSB0", std::nullopt},
      // Built-in ports, consoles and pseudo-terminals are no adapters.
      {"add", "tty", "/dev/ttyS0", std::nullopt},
      {"add", "tty", "/dev/tty7", std::nullopt},
      {"add", "tty", "/dev/ptmx", std::nullopt},
      {"add", "tty", "/dev/ttyUSB", std::nullopt},
      {"add", "tty", "", std::nullopt},
      {"", "", "", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TtyEventOf(c.action, c.subsystem, c.node), c.expected)
        << c.action << " " << c.subsystem << " " << c.node;
}

// Where udev's monitor cannot be opened (no libudev, no netlink in a sandbox) the watcher
// is quiet; where it can, nothing plugged in means nothing to read, at once.
TEST(TtyDeviceWatcher, ReadingNeverWaits) {
  TtyDeviceWatcher watcher;
  EXPECT_EQ(watcher.Fd() >= 0, watcher.Listening());
  for (int i = 0; i < 3; ++i)
    for (const TtyDeviceEvent& event : watcher.ReadEvents())
      EXPECT_TRUE(event.device.starts_with("/dev/tty")) << event.device;
}

}  // namespace
}  // namespace vzt
