// The serial port against real device files: what an open that fails says about why, and
// who may hold a line.

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fixtures/TestFiles.h"
#include "serlink/PosixSerialPort.h"

namespace vzt {
namespace {

constexpr int kBaud = 19200;
constexpr uid_t kNobody = 65534;

// A pseudo-terminal whose device side stands for a serial adapter.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    controller_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (controller_ >= 0 && ::grantpt(controller_) == 0 && ::unlockpt(controller_) == 0 &&
        ::ptsname_r(controller_, name, sizeof name) == 0)
      device_ = name;
  }
  ~PseudoTerminal() {
    if (controller_ >= 0) ::close(controller_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& Device() const { return device_; }

  // The device's line settings, asked through a descriptor of its own.
  termios Settings() const {
    termios tio{};
    const int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::tcgetattr(fd, &tio);
    if (fd >= 0) ::close(fd);
    return tio;
  }

  // What another program (a GPS reader, a modem's dialer) left on the line: cooked 4800 baud
  // with echo and hardware flow control.
  bool SetOthersSettings() {
    const int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    bool set = fd >= 0 && ::tcgetattr(fd, &tio) == 0;
    tio.c_lflag |= ICANON | ECHO;
    tio.c_cflag |= CRTSCTS;
    tio.c_iflag |= IXON;
    ::cfsetispeed(&tio, B4800);
    ::cfsetospeed(&tio, B4800);
    set = set && ::tcsetattr(fd, TCSANOW, &tio) == 0;
    if (fd >= 0) ::close(fd);
    return set;
  }

  // Whether the device is in exclusive mode, asked through a descriptor of its own.
  bool Exclusive() const {
    const int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int exclusive = 0;
    const bool asked = fd >= 0 && ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    if (fd >= 0) ::close(fd);
    return asked && exclusive != 0;
  }

 private:
  int controller_ = -1;
  std::string device_;
};

struct OpenCase {
  const char* what;
  std::string (*make)(const std::string& folder);
  int error;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.what; }

class OpenFailureTest : public ::testing::TestWithParam<OpenCase> {
 protected:
  test::ScratchFolder folder_;
};

TEST_P(OpenFailureTest, SaysWhyTheDeviceDidNotOpen) {
  const std::string device = GetParam().make(folder_.Path());
  PosixSerialPort port;
  EXPECT_FALSE(port.Open(device, kBaud));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.OpenError(), GetParam().error) << std::strerror(port.OpenError());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, OpenFailureTest,
    ::testing::Values(
        OpenCase{"MissingPath", [](const std::string& f) { return f + "/ttyUSB9"; }, ENOENT},
        OpenCase{"PathThroughAFile",
                 [](const std::string& f) {
                   test::WriteFile(f + "/plain", "x");
                   return f + "/plain/ttyUSB0";
                 },
                 ENOTDIR},
        OpenCase{"Folder", [](const std::string& f) { return f; }, EISDIR},
        OpenCase{"PlainFile",
                 [](const std::string& f) {
                   test::WriteFile(f + "/notes.txt", "not a serial port");
                   return f + "/notes.txt";
                 },
                 ENOTTY}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(PosixSerialPort, OpensAPseudoTerminalAndForgetsAnEarlierFailure) {
  PseudoTerminal pty;
  ASSERT_FALSE(pty.Device().empty());
  PosixSerialPort port;
  ASSERT_FALSE(port.Open("/nonexistent/ttyUSB0", kBaud));
  ASSERT_TRUE(port.Open(pty.Device(), kBaud)) << std::strerror(port.OpenError());
  EXPECT_EQ(port.OpenError(), 0);
  EXPECT_TRUE(pty.Exclusive());
  port.Close();
  EXPECT_FALSE(pty.Exclusive());
}

TEST(PosixSerialPort, PutsTheLineSettingsBackOnClose) {
  PseudoTerminal pty;
  ASSERT_FALSE(pty.Device().empty());
  ASSERT_TRUE(pty.SetOthersSettings());
  const termios before = pty.Settings();

  PosixSerialPort port;
  ASSERT_TRUE(port.Open(pty.Device(), kBaud)) << std::strerror(port.OpenError());
  const termios raw = pty.Settings();
  EXPECT_EQ(::cfgetospeed(&raw), static_cast<speed_t>(B19200));
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
  port.Close();

  const termios after = pty.Settings();
  EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before));
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
}

TEST(PosixSerialPort, ErrorOfTheOpenFunctionIsKept) {
  // Root opens any device file, so a refused open is played by the open function itself.
  PosixSerialPort port([](const char*, int) {
    errno = EACCES;
    return -1;
  });
  EXPECT_FALSE(port.Open("/dev/ttyUSB0", kBaud));
  EXPECT_EQ(port.OpenError(), EACCES);
}

// Opens the device in a child process as a user without rights to it; the child's exit
// status is the port's OpenError.
int OpenErrorOfAnotherUser(const std::string& device) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                             ::setuid(kNobody) != 0))
      ::_exit(255);
    PosixSerialPort port;
    ::_exit(port.Open(device, kBaud) ? 0 : port.OpenError());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(PosixSerialPort, DeviceOfAnotherUserIsRefusedForPermission) {
  PseudoTerminal pty;
  ASSERT_FALSE(pty.Device().empty());
  // Nobody but its owner may use it; when the test runs as root the child gives up root.
  ASSERT_EQ(::chmod(pty.Device().c_str(), 0600), 0);
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(pty.Device().c_str(), 0), 0);
  }
  EXPECT_EQ(OpenErrorOfAnotherUser(pty.Device()), EACCES);
}

TEST(PosixSerialPort, SecondOpenOfALineInUseIsBusyAndLeavesTheFirstAlone) {
  PseudoTerminal pty;
  ASSERT_FALSE(pty.Device().empty());
  PosixSerialPort first, second;
  ASSERT_TRUE(first.Open(pty.Device(), kBaud)) << std::strerror(first.OpenError());
  EXPECT_FALSE(second.Open(pty.Device(), kBaud));
  EXPECT_EQ(second.OpenError(), EBUSY);
  EXPECT_TRUE(first.IsOpen());
  EXPECT_TRUE(pty.Exclusive()) << "a refused open must not lift the holder's exclusive mode";

  first.Close();
  EXPECT_TRUE(second.Open(pty.Device(), kBaud)) << "free again once the first let go";
}

// A program that took the line in exclusive mode and wrote no lock file: even root, whom
// the kernel lets in, stays off it and leaves its settings as they are.
TEST(PosixSerialPort, ALineHeldExclusivelyByAnotherProgramIsBusyAndUntouched) {
  PseudoTerminal pty;
  ASSERT_FALSE(pty.Device().empty());
  ASSERT_TRUE(pty.SetOthersSettings());
  const int held = ::open(pty.Device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(held, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(held, &before), 0);
  ASSERT_EQ(::ioctl(held, TIOCEXCL), 0);

  PosixSerialPort port;
  EXPECT_FALSE(port.Open(pty.Device(), kBaud));
  EXPECT_EQ(port.OpenError(), EBUSY);
  termios after{};
  EXPECT_EQ(::tcgetattr(held, &after), 0);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "the holder's settings changed";
  int exclusive = 0;
  EXPECT_EQ(::ioctl(held, TIOCGEXCL, &exclusive), 0);
  EXPECT_NE(exclusive, 0) << "the holder's exclusive mode was lifted";
  ::close(held);
}

}  // namespace
}  // namespace vzt
