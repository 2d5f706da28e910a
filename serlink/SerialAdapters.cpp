#include "serlink/SerialAdapters.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace vzt {

namespace fs = std::filesystem;

namespace {

// Enough to climb from a tty through the USB-serial port and the interface to the device.
constexpr int kLevelsToUsbDevice = 4;

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  std::replace(line.begin(), line.end(), '\t', ' ');  // tabs part the fields of the export
  return line;
}

// The sysfs folder of the USB device a tty belongs to, or nothing for a tty that is not
// on USB (a built-in port, a pseudo-terminal, a virtual console).
fs::path UsbDeviceOf(const fs::path& tty_device) {
  fs::path at = tty_device;
  std::error_code ec;
  for (int level = 0; level <= kLevelsToUsbDevice && at.has_relative_path(); ++level) {
    if (fs::exists(at / "idVendor", ec)) return at;
    at = at.parent_path();
  }
  return {};
}

// The driver bound to the tty's device: the USB-serial port, or an ACM modem's interface.
std::string DriverOf(const fs::path& tty_device) {
  std::error_code ec;
  const fs::path driver = fs::read_symlink(tty_device / "driver", ec);
  return ec ? std::string() : driver.filename().string();
}

long NumberAtEnd(std::string_view name) {
  const std::size_t digits = name.find_last_not_of("0123456789") + 1;
  if (digits == name.size() || name.size() - digits > 6) return -1;
  return std::stol(std::string(name.substr(digits)));
}

bool DeviceOrder(const SerialAdapter& a, const SerialAdapter& b) {
  const std::string_view na = a.device, nb = b.device;
  const auto stem = [](std::string_view n) { return n.substr(0, n.find_last_not_of("0123456789") + 1); };
  if (stem(na) != stem(nb)) return stem(na) < stem(nb);
  return NumberAtEnd(na) < NumberAtEnd(nb);
}

// The by-id names udev made, by the name of the node each points at.
void AddByIdNames(const fs::path& root, std::vector<SerialAdapter>& adapters) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root / "dev/serial/by-id", ec)) {
    const fs::path target = fs::read_symlink(entry.path(), ec);
    if (ec) continue;
    const std::string node = "/dev/" + target.filename().string();
    for (SerialAdapter& adapter : adapters)
      if (adapter.device == node) adapter.by_id = "/dev/serial/by-id/" + entry.path().filename().string();
  }
}

}  // namespace

std::vector<SerialAdapter> ListSerialAdapters(const std::string& root_folder) {
  const fs::path root(root_folder);
  std::vector<SerialAdapter> adapters;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root / "sys/class/tty", ec)) {
    std::error_code link_ec;
    const fs::path device = fs::canonical(entry.path() / "device", link_ec);
    if (link_ec) continue;
    const fs::path usb = UsbDeviceOf(device);
    if (usb.empty()) continue;
    SerialAdapter adapter;
    adapter.device = "/dev/" + entry.path().filename().string();
    adapter.usb_id = FirstLine(usb / "idVendor") + ":" + FirstLine(usb / "idProduct");
    adapter.manufacturer = FirstLine(usb / "manufacturer");
    adapter.product = FirstLine(usb / "product");
    adapter.serial = FirstLine(usb / "serial");
    adapter.driver = DriverOf(device);
    adapters.push_back(std::move(adapter));
  }
  AddByIdNames(root, adapters);
  std::sort(adapters.begin(), adapters.end(), DeviceOrder);
  return adapters;
}

}  // namespace vzt
