// The candidates of the USB search put in order for the adapters plugged in now; the same
// on every system, only the names of serial devices differ.
#include <algorithm>

#include "serlink/PortLocator.h"

namespace vzt {

namespace {

// Whether a device name is one the system gives serial adapters, so that a name that is
// gone may be followed to the same adapter under another name.
bool NamesUsbAdapter(const std::string& device) {
#ifdef _WIN32
  // Every COM port may be a USB adapter: Windows lists them all alike.
  return device.size() > 3 && (device[0] == 'C' || device[0] == 'c') &&
         (device[1] == 'O' || device[1] == 'o') && (device[2] == 'M' || device[2] == 'm') &&
         std::all_of(device.begin() + 3, device.end(), [](char c) { return c >= '0' && c <= '9'; });
#else
  return device.starts_with("/dev/ttyUSB") || device.starts_with("/dev/ttyACM") ||
         device.starts_with("/dev/serial/");
#endif
}

bool SameIdentity(const SerialAdapter& a, const SerialAdapter& b) {
  return !a.serial.empty() && a.serial == b.serial && a.usb_id == b.usb_id;
}

// The adapter that stands for a device name no adapter has any more. The one that answered
// in this run is surer than the one remembered from an earlier run, which may be another.
const SerialAdapter* Successor(const std::vector<SerialAdapter>& adapters, const AdapterHints& hints) {
  for (const SerialAdapter& adapter : adapters)
    if (SameIdentity(adapter, hints.last)) return &adapter;
  return FindAdapter(adapters, hints.preferred);
}

void AddOnce(std::vector<std::string>& out, const std::string& device) {
  if (std::find(out.begin(), out.end(), device) == out.end()) out.push_back(device);
}

}  // namespace

std::vector<std::string> ArrangeCandidates(const std::vector<std::string>& devices,
                                           const std::vector<SerialAdapter>& adapters,
                                           const AdapterHints& hints) {
  std::vector<std::string> out;
  const SerialAdapter* preferred = FindAdapter(adapters, hints.preferred);
  // SERQOR_DEVICE alone stays alone: only a name that is gone is followed.
  const bool named = devices.size() == 1 && !FindAdapter(adapters, devices.front()) &&
                     NamesUsbAdapter(devices.front());
  if (named) {
    const SerialAdapter* successor = Successor(adapters, hints);
    return {successor ? successor->device : devices.front()};
  }
  if (preferred && devices.size() > 1) AddOnce(out, preferred->device);
  for (const std::string& device : devices) AddOnce(out, device);
  return out;
}

}  // namespace vzt
