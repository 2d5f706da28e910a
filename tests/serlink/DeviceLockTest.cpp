// Lock files other programs leave for the serial devices they use.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures/TestFiles.h"
#include "serlink/DeviceLock.h"

namespace vzt {
namespace {

// A process id that runs no program: the highest the kernel hands out is far below it.
constexpr int kGonePid = 0x3ffffff0;

std::string AsciiPid(long pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10ld\n", pid);
  return text;
}

std::string BinaryPid(int pid) {
  std::string bytes(sizeof pid, '\0');
  std::memcpy(bytes.data(), &pid, sizeof pid);
  return bytes;
}

TEST(DeviceLock, OnlyALockOfARunningOtherProgramHoldsTheDevice) {
  struct Case {
    const char* what;
    std::string content;
    bool held;
  };
  // The test's parent process (the shell or ctest) runs while the test does.
  const long other = static_cast<long>(::getppid());
  const Case cases[] = {
      {"ten ASCII digits of a running program", AsciiPid(other), true},
      {"a binary int of a running program", BinaryPid(static_cast<int>(other)), true},
      {"a program that is gone", AsciiPid(kGonePid), false},
      {"our own lock", AsciiPid(static_cast<long>(::getpid())), false},
      {"an empty file", "", false},
      {"not a number", "minicom\n", false},
      {"zero", AsciiPid(0), false},
      {"a number too big for a process id", "99999999999999999999\n", false},
      {"far too long", std::string(500, '1'), false},
  };
  for (const Case& c : cases) {
    test::ScratchFolder locks;
    test::WriteFile(locks.Path() + "/LCK..ttyUSB0", c.content);
    EXPECT_EQ(HeldByLockFile("/dev/ttyUSB0", locks.Path()), c.held) << c.what;
    EXPECT_FALSE(HeldByLockFile("/dev/ttyUSB1", locks.Path())) << "another device's lock: " << c.what;
  }
}

TEST(DeviceLock, NoLockFolderOrNoNameHoldsNothing) {
  test::ScratchFolder locks;
  EXPECT_FALSE(HeldByLockFile("/dev/ttyUSB0", locks.Path() + "/missing"));
  EXPECT_FALSE(HeldByLockFile("/dev/", locks.Path()));
  EXPECT_FALSE(HeldByLockFile("", locks.Path()));
}

}  // namespace
}  // namespace vzt
