// The COM port and the search for one, as far as they go without a device; the end-to-end
// test under Wine talks to the simulator through a real mapped port.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "fixtures/TestFiles.h"
#include "serlink/PortLocator.h"
#include "serlink/WinSerialPort.h"

using namespace vzt;

namespace {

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
  EXPECT_EQ(port.OpenError(), ENOENT);
  EXPECT_FALSE(port.IsOpen());
  std::uint8_t byte = 0;
  EXPECT_EQ(port.Read({&byte, 1}, 10), ByteTransport::kDeviceLost);
  EXPECT_FALSE(port.Write(std::vector<std::uint8_t>{1}));
  EXPECT_FALSE(port.SetBaud(19200));

  vzt::test::ScratchFolder folder;
  vzt::test::WriteFile(folder.File("plain.txt"), "not a port");
  EXPECT_FALSE(port.Open(folder.File("plain.txt"), 19200));
  EXPECT_EQ(port.OpenError(), ENOTTY);
}

TEST(WinSerialPortTest, CandidatesFollowThePortAndTheSystemsList) {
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
  for (const auto& c : cases)
    EXPECT_EQ(CandidateDevices(c.port, c.scene), c.expected) << "port " << c.port;
}

TEST(WinSerialPortTest, WithoutTheSystemsListEveryUsualPortIsTried) {
  const std::vector<std::string> tried = CandidateDevices(kUsbPort, DeviceScene{});
  ASSERT_EQ(tried.size(), 32u);
  EXPECT_EQ(tried.front(), "COM1");
  EXPECT_EQ(tried.back(), "COM32");
}

}  // namespace
