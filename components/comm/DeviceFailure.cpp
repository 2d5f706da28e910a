#include "components/comm/DeviceFailure.h"

#include "components/comm/SerialLink.h"

namespace vzt {

namespace {

// The status bit the library sets when it has no device or no session.
constexpr int kNotOpen = 0x10;

// Every problem but "none found" is told with the device's path; without one (a library
// that cannot name it) the old words stay.
DeviceProblem ProblemOf(int status, bool knownDevice) {
  if (!knownDevice)
    return (status & LINK_STATUS_NO_DEVICE) != 0 ? DeviceProblem::NoneFound : DeviceProblem::None;
  if ((status & LINK_STATUS_NO_PERMISSION) != 0) return DeviceProblem::NoPermission;
  if ((status & LINK_STATUS_DEVICE_BUSY) != 0) return DeviceProblem::Busy;
  if ((status & LINK_STATUS_NO_DEVICE) != 0) return DeviceProblem::Missing;
  if ((status & LINK_STATUS_NOT_SERIAL) != 0) return DeviceProblem::NotSerial;
  // "Not open" alone names a device only when opening it failed.
  if ((status & kNotOpen) != 0) return DeviceProblem::NotOpened;
  return DeviceProblem::None;
}

}  // namespace

DeviceFailure DeviceFailureOf(int status, const std::string& device) {
  const DeviceProblem problem = ProblemOf(status, !device.empty());
  if (problem == DeviceProblem::None || problem == DeviceProblem::NoneFound) return {problem, {}};
  return {problem, device};
}

}  // namespace vzt
