// The COM port and the search for one, as far as they go without a device; the end-to-end
// test under Wine talks to the simulator through a real mapped port.
#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fixtures/TestFiles.h"
#include "serlink/PortLocator.h"
#include "serlink/WinSerialPort.h"

using namespace vzt;

namespace {

// COM plus one to three digits gains the device prefix, keeping its letter case (COM256 becomes
// the prefixed path). Names already prefixed pass unchanged, as do COM without digits, four digits
// such as COM1234, and other devices.
TEST(WinSerialPortTest, ComNamesBecomeDevicePaths) {
  const struct {
    std::string name, path;
  } cases[] = {
      {"COM1", "\\\\.\\COM1"},       {"com12", "\\\\.\\com12"},  {"COM256", "\\\\.\\COM256"},
      {"\\\\.\\COM3", "\\\\.\\COM3"}, {"COM", "COM"},             {"COMX", "COMX"},
      {"COM1234", "COM1234"},         {"LPT1", "LPT1"},
  };
  for (const auto& c : cases) EXPECT_EQ(WinSerialPort::DevicePath(c.name), c.path) << c.name;
}

TEST(WinSerialPortTest, OpenFailuresAreTold) {
  WinSerialPort port;
  EXPECT_FALSE(port.Open("COM199", 19200));
  // A port that is not there gives ENOENT.
  EXPECT_EQ(port.OpenError(), ENOENT);
  EXPECT_FALSE(port.IsOpen());
  std::uint8_t byte = 0;
  // A closed port reports device lost on reads and refuses writes and baud changes.
  EXPECT_EQ(port.Read({&byte, 1}, 10), ByteTransport::kDeviceLost);
  EXPECT_FALSE(port.Write(std::vector<std::uint8_t>{1}));
  EXPECT_FALSE(port.SetBaud(19200));

  vzt::test::ScratchFolder folder;
  vzt::test::WriteFile(folder.File("plain.txt"), "not a port");
  EXPECT_FALSE(port.Open(folder.File("plain.txt"), 19200));
  // An ordinary file opens on the file system but is not a port, so the error is ENOTTY.
  EXPECT_EQ(port.OpenError(), ENOTTY);
}

TEST(WinSerialPortTest, CandidatesFollowThePortAndTheSystemsList) {
  // The list mixes letter case and holds a duplicate and names that are not COM ports.
  const std::vector<std::string> listed = {"COM10", "COM3", "LPT1", "com2", "COMX", "COM3"};
  const struct {
    int port;
    DeviceScene scene;
    std::vector<std::string> expected;
  } cases[] = {
      {0, {}, {"COM1"}},
      {3, {}, {"COM4"}},
      {7, {}, {}},
      {kUsbPort, {"COM7", "", false, listed}, {"COM7"}},
      {kUsbPort, {"", "", false, listed}, {"com2", "COM3", "COM10"}},
  };
  // Port numbers count from zero (0 gives COM1, 3 gives COM4), and 7 gives nothing. For the USB
  // port, a remembered device is tried alone. Without one, only the listed COM names are tried,
  // once each, in number order: com2, COM3, COM10.
  for (const auto& c : cases)
    EXPECT_EQ(CandidateDevices(c.port, c.scene), c.expected) << "port " << c.port;
}

TEST(WinSerialPortTest, WithoutTheSystemsListEveryUsualPortIsTried) {
  // With no list from the system, COM1 to COM32 are tried.
  const std::vector<std::string> tried = CandidateDevices(kUsbPort, DeviceScene{});
  ASSERT_EQ(tried.size(), 32u);
  EXPECT_EQ(tried.front(), "COM1");
  EXPECT_EQ(tried.back(), "COM32");
}

}  // namespace

namespace {

// The adapters differ only in port and serial number, so only the serial number tells them apart.
SerialAdapter ComAdapter(const std::string& port, const std::string& serial) {
  return {port, "", "0403:6001", "FTDI", "USB Serial Port (" + port + ")", serial, "FTSER2K"};
}

TEST(WinSerialPortTest, AGoneComPortIsFollowedToTheSameAdapter) {
  const SerialAdapter ecu = ComAdapter("COM6", "A1");
  const SerialAdapter gps = ComAdapter("COM3", "G7");
  const struct {
    const char* what;
    std::vector<std::string> devices;
    AdapterHints hints;
    std::vector<std::string> expected;
  } cases[] = {
      {"the remembered port first", {"COM3", "COM6"}, {"COM6", {}}, {"COM6", "COM3"}},
      {"remembered in other letters", {"COM3", "COM6"}, {"com6", {}}, {"COM6", "COM3"}},
      {"a named port that is there stays alone", {"com3"}, {"COM6", ecu}, {"com3"}},
      {"a named port that is gone follows the serial number", {"COM5"}, {"", ComAdapter("COM5", "A1")},
       {"COM6"}},
      {"a named device that is no COM port is never replaced", {"\\\\.\\COM5"}, {"COM6", ecu},
       {"\\\\.\\COM5"}},
  };
  // The remembered port comes first, whatever its letter case, and a named port that is present
  // stays alone. A named COM port that is gone is replaced by the port where an adapter with the
  // same serial number now sits: A1 is at COM6. A device path that is not a plain COM name is
  // kept.
  for (const auto& c : cases)
    EXPECT_EQ(ArrangeCandidates(c.devices, {gps, ecu}, c.hints), c.expected) << c.what;
}

// What the system lists depends on the machine; whatever it is, it is COM ports only, in
// number order, each one line of the export.
TEST(WinSerialPortTest, TheSystemsAdaptersAreComPorts) {
  const std::vector<SerialAdapter> adapters = ListSerialAdapters();
  long last = 0;
  for (const SerialAdapter& adapter : adapters) {
    ASSERT_TRUE(adapter.device.size() > 3 && (adapter.device.starts_with("COM") || adapter.device.starts_with("com")))
        << adapter.device;
    // The digits after the three letters give the port number, which must not fall.
    const long number = std::stol(adapter.device.substr(3));
    EXPECT_GE(number, last) << adapter.device;
    last = number;
  }
  const std::string lines = AdapterLines(adapters);
  // Each adapter is one line of the export.
  EXPECT_EQ(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')), adapters.size());
}

}  // namespace
