#pragma once

#include <string>
#include <vector>

#include "components/comm/SerialLink.h"
#include "serlink/SerialAdapters.h"

namespace vzt {

// The port indexes (kFirstComPort, kUsbPort) are the link interface's.
inline constexpr int kLastComPort = kUsbPort - 1;

// What the search for a device knows about the machine.
struct DeviceScene {
  std::string env_device;                 // SERQOR_DEVICE, empty when unset
  std::string simulator_link;             // the simulator's well-known link
  bool simulator_link_exists = false;
  std::vector<std::string> dev_entries;   // names in /dev
};

// Devices to try for a port, in order. For "USB": SERQOR_DEVICE alone when it is set;
// otherwise the simulator's link if it exists, then ttyUSB* and ttyACM* in name order
// (numbers compared as numbers, so ttyUSB2 comes before ttyUSB10).
std::vector<std::string> CandidateDevices(int port, const DeviceScene& scene);

// The same for this machine as it is now.
std::vector<std::string> SystemCandidateDevices(int port);

// What the search knows of the adapter it found before.
struct AdapterHints {
  std::string preferred;  // the device that answered last time (node or by-id name)
  SerialAdapter last;     // the adapter the controller answered on earlier in this run
};

// The candidates of the USB search rearranged for the adapters plugged in now: the preferred
// adapter first; a USB device name that no adapter has any more (the adapter was pulled and
// came back as ttyUSB1 while ttyUSB0 was still held) replaced by the adapter with the same
// identity, found by the preferred by-id name or by the USB id and serial number.
std::vector<std::string> ArrangeCandidates(const std::vector<std::string>& devices,
                                           const std::vector<SerialAdapter>& adapters,
                                           const AdapterHints& hints);

}  // namespace vzt
