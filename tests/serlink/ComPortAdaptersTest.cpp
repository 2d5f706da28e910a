// The COM ports as Windows' device manager describes them, made into the adapter list; the
// records are laid out as real FTDI, CH340, CDC and built-in ports report themselves.

#include <gtest/gtest.h>

#include "serlink/ComPortAdapters.h"

namespace vzt {
namespace {

using Ids = std::vector<std::string>;

// Going by the cases, UsbIdOf looks for a VID_ and a PID_ field in each id in turn, whether they
// are separated by & or +, and in either letter case. It returns "vvvv:pppp" in lower case from
// the first id that has both fields with four hex digits each. So the ACPI id before the USB one
// is passed over. A vendor with no product, a short or non-hex field, or no ids at all gives an
// empty string.
TEST(ComPortAdapters, UsbIdFromHardwareOrInstanceIds) {
  const struct {
    const char* what;
    Ids ids;
    std::string expected;
  } cases[] = {
      {"FTDI's bus id, & separated", {"FTDIBUS\\COMPORT&VID_0403&PID_6001"}, "0403:6001"},
      {"FTDI's instance id, + separated", {"FTDIBUS\\VID_0403+PID_6015+DK0AB1CDA\\0000"}, "0403:6015"},
      {"lower case, upper hex digits", {"usb\\vid_1a86&pid_7523&rev_0254"}, "1a86:7523"},
      {"the first id with both wins", {"ACPI\\PNP0501", "USB\\VID_10C4&PID_EA60\\0001"}, "10c4:ea60"},
      {"a vendor without a product is not enough", {"USB\\VID_0403"}, ""},
      {"digits cut short", {"USB\\VID_04&PID_6001"}, ""},
      {"not hex", {"USB\\VID_04G3&PID_6001"}, ""},
      {"a built-in port", {"ACPI\\PNP0501", "*PNP0501"}, ""},
      {"nothing", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UsbIdOf(c.ids), c.expected) << c.what;
}

// The chain runs from the port's own instance id up through its parents. In the FTDI case the
// serial is the last part of the USB device's id, not the bus id's last part, which has an extra
// trailing letter. A last part containing & is an id Windows made up, so it gives no serial. A
// parent with another vendor and product is a hub, and its serial is never taken for the device.
TEST(ComPortAdapters, SerialNumberOnlyWhenTheDeviceHasOne) {
  const struct {
    const char* what;
    Ids chain;
    std::string expected;
  } cases[] = {
      {"FTDI: the USB device above the bus's port",
       {"FTDIBUS\\VID_0403+PID_6001+A1B2C3DA\\0000", "USB\\VID_0403&PID_6001\\A1B2C3D", "USB\\ROOT_HUB30\\4&1&0&0"},
       "A1B2C3D"},
      {"CDC: the device above its interface",
       {"USB\\VID_2341&PID_8036&MI_00\\6&3A1&0&0000", "USB\\VID_2341&PID_8036\\HIDPC"}, "HIDPC"},
      {"CH340 without a serial number: Windows' own id is no serial",
       {"USB\\VID_1A86&PID_7523\\5&2A3B4C&0&2", "USB\\VID_05E3&PID_0608\\5&1&0&1"}, ""},
      {"a hub above a device without a serial number is not taken for it",
       {"USB\\VID_1A86&PID_7523\\5&2A3B4C&0&2", "USB\\VID_05E3&PID_0608\\HUBSERIAL"}, ""},
      {"a built-in port", {"ACPI\\PNP0501\\1", "ACPI\\PNP0A08\\0"}, ""},
      {"nothing", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UsbSerialOf(c.chain), c.expected) << c.what;
}

TEST(ComPortAdapters, ComPortsInNumberOrderWithTheirNames) {
  ComPortRecord ftdi;
  ftdi.port_name = "COM10";
  ftdi.friendly_name = "USB Serial Port (COM10)";
  ftdi.description = "USB Serial Port";
  ftdi.manufacturer = "FTDI";
  ftdi.service = "FTSER2K";
  ftdi.hardware_ids = {"FTDIBUS\\COMPORT&VID_0403&PID_6001"};
  ftdi.instance_ids = {"FTDIBUS\\VID_0403+PID_6001+A1B2C3DA\\0000", "USB\\VID_0403&PID_6001\\A1B2C3D"};
  ComPortRecord builtin;
  builtin.port_name = "COM1";
  builtin.description = "Communications Port";
  builtin.manufacturer = "(Standard port types)";
  builtin.service = "Serial";
  builtin.hardware_ids = {"ACPI\\PNP0501", "*PNP0501"};
  builtin.instance_ids = {"ACPI\\PNP0501\\1"};
  // LPT1 is not a COM port and is left out of the result.
  ComPortRecord printer;
  printer.port_name = "LPT1";
  // A record with no port name is left out as well.
  ComPortRecord unnamed;
  unnamed.friendly_name = "A port being installed";
  ComPortRecord tabbed;
  // Lower case "com2" is kept and sorts between COM1 and COM10, so the order follows the port
  // number, not the text.
  tabbed.port_name = "com2";
  tabbed.friendly_name = "Odd\tname\r\n";

  // The input order is shuffled on purpose, so the sorting is really tested.
  const std::vector<SerialAdapter> adapters = ComPortAdapters({ftdi, printer, builtin, unnamed, tabbed});
  // Field three holds the USB id and field four the manufacturer. Field five holds the friendly
  // name, or the description when there is none, as for COM1. Field six holds the serial and field
  // seven the service; field two is empty for every record here. Each tab, CR and LF becomes one
  // space, so "Odd\tname\r\n" turns into "Odd name  ".
  const std::vector<SerialAdapter> expected = {
      {"COM1", "", "", "(Standard port types)", "Communications Port", "", "Serial"},
      {"com2", "", "", "", "Odd name  ", "", ""},
      {"COM10", "", "0403:6001", "FTDI", "USB Serial Port (COM10)", "A1B2C3D", "FTSER2K"},
  };
  EXPECT_EQ(adapters, expected);
  // Each adapter stays one line of seven fields in the library's export.
  EXPECT_EQ(AdapterLines({adapters[1]}), "com2\t\t\t\tOdd name  \t\t\n");
}

}  // namespace
}  // namespace vzt
