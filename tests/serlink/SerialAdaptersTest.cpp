// The adapter list read from a made-up sysfs and /dev tree laid out as the kernel and udev
// lay out the real ones.

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/TestFiles.h"
#include "serlink/SerialAdapters.h"

namespace vzt {
namespace {

namespace fs = std::filesystem;

}  // namespace

void PrintTo(const SerialAdapter& a, std::ostream* os) {
  *os << a.device << " [" << a.by_id << "] " << a.usb_id << " '" << a.manufacturer << "' '" << a.product
      << "' '" << a.serial << "' " << a.driver;
}

namespace {

class SerialAdaptersTest : public ::testing::Test {
 protected:
  fs::path Root() const { return folder_.Path(); }

  // A USB device with its identity files; only the files given are written.
  fs::path UsbDevice(const std::string& bus_path, const std::map<std::string, std::string>& files) {
    const fs::path usb = Root() / "sys/devices/pci0000:00" / bus_path;
    fs::create_directories(usb);
    for (const auto& [name, text] : files) test::WriteFile((usb / name).string(), text + "\n");
    return usb;
  }

  // A tty whose device sits at `device` and whose driver is bound at `bound` (the device or
  // its interface).
  void Tty(const std::string& name, const fs::path& device, const fs::path& bound, const std::string& driver) {
    fs::create_directories(device);
    const fs::path drivers = Root() / "sys/bus/usb/drivers" / driver;
    fs::create_directories(drivers);
    fs::create_symlink(drivers, bound / "driver");
    const fs::path tty = Root() / "sys/class/tty" / name;
    fs::create_directories(tty);
    fs::create_symlink(device, tty / "device");
  }

  void ById(const std::string& name, const std::string& node) {
    const fs::path by_id = Root() / "dev/serial/by-id";
    fs::create_directories(by_id);
    fs::create_symlink("../../" + node, by_id / name);
  }

  test::ScratchFolder folder_;
};

TEST_F(SerialAdaptersTest, ListsUsbAdaptersWithTheirIdentityInNameOrder) {
  const fs::path ftdi = UsbDevice("usb1/1-1", {{"idVendor", "0403"}, {"idProduct", "6001"},
                                               {"manufacturer", "FTDI"}, {"product", "FT232R USB UART"},
                                               {"serial", "A1B2C3"}});
  Tty("ttyUSB10", ftdi / "1-1:1.0/ttyUSB10", ftdi / "1-1:1.0/ttyUSB10", "ftdi_sio");
  const fs::path ch340 = UsbDevice("usb1/1-2", {{"idVendor", "1a86"}, {"idProduct", "7523"},
                                                {"product", "USB Serial\twith a tab"}});
  Tty("ttyUSB2", ch340 / "1-2:1.0/ttyUSB2", ch340 / "1-2:1.0/ttyUSB2", "ch341");
  // An ACM modem: the tty's device is the interface the driver is bound to.
  const fs::path acm = UsbDevice("usb1/1-3", {{"idVendor", "2341"}, {"idProduct", "0043"}});
  Tty("ttyACM0", acm / "1-3:1.0", acm / "1-3:1.0", "cdc_acm");
  // A built-in port and a virtual console: no USB device above them.
  Tty("ttyS0", Root() / "sys/devices/platform/serial8250/tty/ttyS0", Root() / "sys/devices/platform/serial8250", "serial8250");
  fs::create_directories(Root() / "sys/class/tty/tty1");
  ById("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "ttyUSB10");

  const std::vector<SerialAdapter> expected = {
      {"/dev/ttyACM0", "", "2341:0043", "", "", "", "cdc_acm"},
      {"/dev/ttyUSB2", "", "1a86:7523", "", "USB Serial with a tab", "", "ch341"},
      {"/dev/ttyUSB10", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "0403:6001",
       "FTDI", "FT232R USB UART", "A1B2C3", "ftdi_sio"},
  };
  const std::vector<SerialAdapter> adapters = ListSerialAdapters(Root().string());
  EXPECT_EQ(adapters, expected);

  EXPECT_EQ(FindAdapter(adapters, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"), &adapters[2]);
  EXPECT_EQ(FindAdapter(adapters, "/dev/ttyUSB2"), &adapters[1]);
  EXPECT_EQ(FindAdapter(adapters, "/dev/ttyUSB0"), nullptr);
  EXPECT_EQ(FindAdapter(adapters, ""), nullptr);
  EXPECT_EQ(AdapterLines({adapters[1]}), "/dev/ttyUSB2\t\t1a86:7523\t\tUSB Serial with a tab\t\tch341\n");
}

TEST_F(SerialAdaptersTest, NoSysfsMeansNoAdapters) {
  EXPECT_TRUE(ListSerialAdapters(Root().string()).empty());
  EXPECT_TRUE(ListSerialAdapters((Root() / "missing").string()).empty());
  EXPECT_EQ(AdapterLines({}), "");
}

}  // namespace
}  // namespace vzt
