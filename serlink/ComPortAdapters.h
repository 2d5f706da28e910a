#pragma once

#include <string>
#include <vector>

#include "serlink/SerialAdapters.h"

namespace vzt {

// What Windows' device manager tells of one device of the Ports class.
struct ComPortRecord {
  std::string port_name;                  // the PortName value: COM3 (or LPT1)
  std::string friendly_name;              // USB Serial Port (COM3)
  std::string description;                // USB Serial Port, for a device without a friendly name
  std::string manufacturer;               // FTDI
  std::string service;                    // the driver's service: FTSER2K, usbser, Serial
  std::vector<std::string> hardware_ids;  // FTDIBUS\COMPORT&VID_0403&PID_6001
  std::vector<std::string> instance_ids;  // the device's own instance id, then its parents'
};

// The USB id of a device, "0403:6001", from the first id that names both VID_ and PID_
// (either separated by & as USB ids are, or by + as FTDI's bus ids are); empty when none does.
std::string UsbIdOf(const std::vector<std::string>& ids);

// The serial number of a USB device: the last part of the instance id of the first USB
// device (not one of its interfaces) among ids, unless Windows made that part up itself
// (it then holds an &), which it does for devices without a serial number.
std::string UsbSerialOf(const std::vector<std::string>& ids);

// The COM ports among the records as adapters, in port number order. Printer ports and
// records without a port name are left out.
std::vector<SerialAdapter> ComPortAdapters(const std::vector<ComPortRecord>& records);

}  // namespace vzt
