#pragma once

#include <string>

namespace vzt {

// Why the controller could not be reached, as far as the communication library can tell.
enum class DeviceProblem {
  None,          // nothing known beyond "no answer" (or a library that cannot tell)
  NoPermission,  // the device exists, but this user may not open it
  Busy,          // another program holds the device
  Missing,       // the device does not exist
  NoneFound,     // there was no device to try at all
  NotSerial,     // the path is not a serial port
  NotOpened,     // the device could not be opened for another reason
};

struct DeviceFailure {
  DeviceProblem problem = DeviceProblem::None;
  std::string device;  // the path the problem is about; empty for None and NoneFound

  bool operator==(const DeviceFailure&) const = default;
};

// What the status word of a failed identification and the library's device say.
DeviceFailure DeviceFailureOf(int status, const std::string& device);

}  // namespace vzt
