#pragma once

#include <string>
#include <vector>

namespace vzt {

// A USB serial adapter as the kernel describes it in sysfs. Fields the kernel or udev
// did not provide stay empty.
struct SerialAdapter {
  std::string device;        // /dev/ttyUSB0
  std::string by_id;         // /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0
  std::string usb_id;        // 0403:6001
  std::string manufacturer;
  std::string product;
  std::string serial;
  std::string driver;        // ftdi_sio, ch341, cp210x, pl2303, cdc_acm

  bool operator==(const SerialAdapter&) const = default;
};

// The USB serial adapters under root (the machine's own with "/"), in device name order
// (numbers compared as numbers). Built-in serial ports and pseudo-terminals are left out.
std::vector<SerialAdapter> ListSerialAdapters(const std::string& root = "/");

// The adapter that is the same as device: the same node, the same by-id name, or, for a
// node that is gone (a replug gave the adapter another name), nothing.
const SerialAdapter* FindAdapter(const std::vector<SerialAdapter>& adapters, const std::string& device);

// One line of text per adapter for the library's export: the fields above, tab-separated.
std::string AdapterLines(const std::vector<SerialAdapter>& adapters);

}  // namespace vzt
