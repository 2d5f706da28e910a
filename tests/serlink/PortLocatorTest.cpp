/*
 * Checks the pure functions that decide which device files the link tries, without opening any
 * device. CandidateDevices turns a port number and a DeviceScene into an ordered list of paths;
 * the scene holds the environment's device, the simulator's link path, whether the simulator runs,
 * and the names found under /dev. ArrangeCandidates then reorders or replaces that list from the
 * plugged adapters and the hints kept from earlier. SimulatorLinkPath places the simulator's link.
 * Each test is a table, so a new situation is one more Case row whose what string names it on
 * failure.
 */
#include <gtest/gtest.h>

#include "serlink/PortLocator.h"
#include "serlink/SimulatorLink.h"

namespace vzt {
namespace {

using Devices = std::vector<std::string>;

// Ports 0 to 3 map to /dev/ttyS0 to /dev/ttyS3 whatever the scene holds. Ports 5 and -1 give an
// empty list.
TEST(PortLocator, ComPortsAreTheFirstFourSerialPorts) {
  const DeviceScene scene{"/dev/ignored", "/run/user/1/serqor-ecu", true, {"ttyUSB0"}};
  for (int port = 0; port <= 3; ++port)
    EXPECT_EQ(CandidateDevices(port, scene), Devices{"/dev/ttyS" + std::to_string(port)});
  EXPECT_TRUE(CandidateDevices(5, scene).empty());
  EXPECT_TRUE(CandidateDevices(-1, scene).empty());
}

TEST(PortLocator, UsbSearchOrder) {
  struct Case {
    const char* what;
    DeviceScene scene;
    Devices expected;
  };
  // These entries mix valid names with traps: ttyUSBx and a bare ttyUSB carry no number, and null
  // and ttyS0 are no USB or ACM node, so none of them may appear. Numbers sort as numbers (0, 2,
  // 10, not the text order that puts 10 before 2), every ttyUSB comes before any ttyACM, and a
  // running simulator's link comes first.
  const std::vector<std::string> dev = {"ttyACM1", "ttyUSB10", "null", "ttyUSB2", "ttyUSBx",
                                        "ttyACM0", "ttyS0",    "ttyUSB", "ttyUSB0"};
  const Case cases[] = {
      {"the environment's device alone", {"/tmp/x/link", "/run/sim", true, dev}, {"/tmp/x/link"}},
      {"simulator first, then USB and ACM by number",
       {"", "/run/sim", true, dev},
       {"/run/sim", "/dev/ttyUSB0", "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0",
        "/dev/ttyACM1"}},
      {"no simulator running", {"", "/run/sim", false, {"ttyACM0", "ttyUSB3"}},
       {"/dev/ttyUSB3", "/dev/ttyACM0"}},
      {"nothing at all", {"", "/run/sim", false, {"null", "zero"}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CandidateDevices(4, c.scene), c.expected) << c.what;
}

// Every adapter built here shares one vendor, model and driver, so only the node, serial number
// and by-id name tell two apart.
SerialAdapter Adapter(const std::string& device, const std::string& serial, const std::string& by_id = "") {
  return {device, by_id, "0403:6001", "FTDI", "FT232R USB UART", serial, "ftdi_sio"};
}

TEST(PortLocator, CandidatesArrangedForThePluggedAdapters) {
  struct Case {
    const char* what;
    Devices devices;
    std::vector<SerialAdapter> adapters;
    AdapterHints hints;
    Devices expected;
  };
  const std::string by_id = "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0";
  const SerialAdapter ecu = Adapter("/dev/ttyUSB1", "A1", by_id);
  const SerialAdapter gps = Adapter("/dev/ttyUSB0", "G7");
  // Hints hold a remembered name (a by-id path or a node) and the adapter seen earlier in this
  // run. With several devices, the remembered adapter moves to the front. A single device may be
  // replaced only when its node is no longer plugged: first by the serial number seen in this run,
  // then by the remembered name. A path that is no adapter node, such as /tmp/ecu, is kept as it
  // is.
  const Case cases[] = {
      {"the remembered adapter first", {"/dev/ttyUSB0", "/dev/ttyUSB1"}, {gps, ecu}, {by_id, {}},
       {"/dev/ttyUSB1", "/dev/ttyUSB0"}},
      {"remembered by its node", {"/dev/ttyUSB0", "/dev/ttyUSB1"}, {gps, ecu}, {"/dev/ttyUSB1", {}},
       {"/dev/ttyUSB1", "/dev/ttyUSB0"}},
      {"a remembered adapter that is not plugged in changes nothing",
       {"/dev/ttyUSB0", "/dev/ttyUSB1"}, {gps, ecu}, {"/dev/ttyUSB7", {}},
       {"/dev/ttyUSB0", "/dev/ttyUSB1"}},
      {"the simulator's link goes after the remembered adapter",
       {"/run/sim", "/dev/ttyUSB0", "/dev/ttyUSB1"}, {gps, ecu}, {by_id, {}},
       {"/dev/ttyUSB1", "/run/sim", "/dev/ttyUSB0"}},
      {"a named device that is still there stays alone", {"/dev/ttyUSB0"}, {gps, ecu}, {by_id, ecu},
       {"/dev/ttyUSB0"}},
      {"a named device that is gone follows the remembered by-id name", {"/dev/ttyUSB0"}, {ecu},
       {by_id, {}}, {"/dev/ttyUSB1"}},
      {"a named device that is gone follows the serial number seen before", {"/dev/ttyUSB0"},
       {Adapter("/dev/ttyUSB1", "G7"), Adapter("/dev/ttyUSB2", "A1")}, {"", Adapter("/dev/ttyUSB0", "A1")},
       {"/dev/ttyUSB2"}},
      {"the serial number seen in this run goes before a remembered other adapter", {"/dev/ttyUSB0"},
       {Adapter("/dev/ttyUSB1", "G7", "/dev/serial/by-id/usb-FTDI_FT232R_G7-if00-port0"),
        Adapter("/dev/ttyUSB2", "A1")},
       {"/dev/serial/by-id/usb-FTDI_FT232R_G7-if00-port0", Adapter("/dev/ttyUSB0", "A1")}, {"/dev/ttyUSB2"}},
      {"an adapter without a serial number is not taken for another", {"/dev/ttyUSB0"},
       {Adapter("/dev/ttyUSB1", "")}, {"", Adapter("/dev/ttyUSB0", "")}, {"/dev/ttyUSB0"}},
      {"a gone name with nothing to follow is tried as it is", {"/dev/ttyUSB0"}, {gps}, {},
       {"/dev/ttyUSB0"}},
      {"a named path that is no adapter is never replaced", {"/tmp/ecu"}, {ecu}, {by_id, ecu},
       {"/tmp/ecu"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ArrangeCandidates(c.devices, c.adapters, c.hints), c.expected) << c.what;
}

// An absolute runtime folder holds the link directly. A null, empty or relative one falls back to
// a folder under /tmp named by the user id.
TEST(SimulatorLink, RuntimeFolderOrAPrivateOneUnderTmp) {
  EXPECT_EQ(SimulatorLinkPath("/run/user/1000", 1000), "/run/user/1000/serqor-ecu");
  EXPECT_EQ(SimulatorLinkPath(nullptr, 1000), "/tmp/serqor-1000/serqor-ecu");
  EXPECT_EQ(SimulatorLinkPath("", 1000), "/tmp/serqor-1000/serqor-ecu");
  EXPECT_EQ(SimulatorLinkPath("relative", 7), "/tmp/serqor-7/serqor-ecu");
}

}  // namespace
}  // namespace vzt
