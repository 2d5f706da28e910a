// The status word of a failed identification and the library's device, read as the reason
// the program gives the user.

#include <gtest/gtest.h>

#include "components/comm/DeviceFailure.h"
#include "components/comm/SerialLink.h"

using namespace vzt;

namespace {

constexpr int kNotOpen = 0x10, kTimeout = 0x01;

struct FailureCase {
  const char* what;
  int status;
  const char* device;
  DeviceProblem problem;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class DeviceFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DeviceFailureTest, StatusAndDeviceGiveTheReason) {
  const FailureCase& c = GetParam();
  const DeviceFailure failure = DeviceFailureOf(c.status, c.device);
  EXPECT_EQ(failure.problem, c.problem);
  const bool named = c.problem != DeviceProblem::None && c.problem != DeviceProblem::NoneFound;
  EXPECT_EQ(failure.device, named ? c.device : "");
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, DeviceFailureTest,
    ::testing::Values(
        FailureCase{"Permission", kNotOpen | LINK_STATUS_NO_PERMISSION, "/dev/ttyUSB0",
                    DeviceProblem::NoPermission},
        FailureCase{"Busy", kNotOpen | LINK_STATUS_DEVICE_BUSY, "/dev/ttyUSB0", DeviceProblem::Busy},
        FailureCase{"Missing", kNotOpen | LINK_STATUS_NO_DEVICE, "/dev/ttyUSB3", DeviceProblem::Missing},
        FailureCase{"NoneToTry", kNotOpen | LINK_STATUS_NO_DEVICE, "", DeviceProblem::NoneFound},
        FailureCase{"NotSerial", kNotOpen | LINK_STATUS_NOT_SERIAL, "/etc/hostname",
                    DeviceProblem::NotSerial},
        FailureCase{"OtherOpenFailure", kNotOpen, "/dev/ttyS3", DeviceProblem::NotOpened},
        // The controller kept silent on a device that opened: no device to blame.
        FailureCase{"Silent", kTimeout, "", DeviceProblem::None},
        FailureCase{"SilentWithADeviceOpen", kTimeout, "/dev/ttyUSB0", DeviceProblem::None},
        // An older library sets none of the reasons and names no device.
        FailureCase{"OlderLibrary", kNotOpen, "", DeviceProblem::None},
        // A reason without a device to name keeps the old words rather than a message
        // with a hole in it.
        FailureCase{"ReasonWithoutDevice", kNotOpen | LINK_STATUS_NO_PERMISSION, "",
                    DeviceProblem::None},
        // Two reasons at once: permission is what the user can mend first.
        FailureCase{"PermissionBeforeBusy",
                    kNotOpen | LINK_STATUS_NO_PERMISSION | LINK_STATUS_DEVICE_BUSY, "/dev/ttyUSB0",
                    DeviceProblem::NoPermission}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
