// A child started for a test ends with everything it started, however the test ends: no
// grandchild is left holding the test's output pipe open.

#include "ecusim/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vzt {
namespace {

// Generous bounds for what should take milliseconds, so that a loaded machine never fails.
constexpr int kBoundMs = 20000;

using Clock = std::chrono::steady_clock;

int MsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Processes of the group that have not ended; an ended one waiting to be reaped holds nothing.
std::vector<pid_t> LiveMembers(pid_t group) {
  std::vector<pid_t> members;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    // "pid (name) state ppid pgrp ...": the name may hold anything, so read after its ')'.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long parent = 0, pgrp = 0;
    std::istringstream fields(stat.substr(close + 1));
    if (!(fields >> state >> parent >> pgrp) || pgrp != group) continue;
    if (state != 'Z' && state != 'X') members.push_back(static_cast<pid_t>(std::stol(stat)));
  }
  return members;
}

bool GroupEndsWithin(pid_t group, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!LiveMembers(group).empty()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool IsLiveMember(pid_t pid, pid_t group) {
  for (const pid_t member : LiveMembers(group))
    if (member == pid) return true;
  return false;
}

// The output pipe a test hands its child, as ctest hands one to the test.
class ChildProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenPipe()); }
  void TearDown() override { ClosePipe(); }

  bool OpenPipe() { return ::pipe2(fds_, O_CLOEXEC) == 0; }
  void ClosePipe() {
    for (int& fd : fds_) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

  // Starts `sh -c script` writing to the pipe, and keeps only the pipe's reading end here.
  bool StartShell(ChildProcess& child, const std::string& script) {
    const bool started = child.Start({"/bin/sh", "-c", script}, fds_[1], -1);
    ::close(fds_[1]);
    fds_[1] = -1;
    return started;
  }

  // The first line written to the pipe, without its newline; nothing if none comes in time.
  std::optional<std::string> ReadLine() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kBoundMs);
    std::string line;
    char c = 0;
    while (true) {
      pollfd p{fds_[0], POLLIN, 0};
      if (::poll(&p, 1, MsUntil(deadline)) != 1 || ::read(fds_[0], &c, 1) != 1) return std::nullopt;
      if (c == '\n') return line;
      line.push_back(c);
    }
  }

  // True when every writer has closed the pipe within the bound.
  bool PipeReachesEndOfFile() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kBoundMs);
    char buffer[256];
    while (true) {
      pollfd p{fds_[0], POLLIN, 0};
      if (::poll(&p, 1, MsUntil(deadline)) != 1) return false;
      const ssize_t n = ::read(fds_[0], buffer, sizeof buffer);
      if (n == 0) return true;
      if (n < 0) return false;
    }
  }

  int fds_[2] = {-1, -1};
};

// The middle process dies at once, as a simulator killed under a running tool; its child
// still holds the pipe until the middle one's owner goes out of scope.
TEST_F(ChildProcessTest, GrandchildHoldingThePipeEndsWhenTheOwnerGoes) {
  pid_t group = -1;
  {
    ChildProcess middle;
    ASSERT_TRUE(StartShell(middle, "sleep 600 & echo $!; wait"));
    group = middle.Pid();
    const auto grandchild = ReadLine();
    ASSERT_TRUE(grandchild) << "the shell did not start its child";
    ASSERT_TRUE(middle.Signal(SIGKILL));
    EXPECT_TRUE(IsLiveMember(std::stoi(*grandchild), group)) << "the grandchild should outlive it";
  }
  EXPECT_TRUE(PipeReachesEndOfFile());
  EXPECT_TRUE(GroupEndsWithin(group, kBoundMs));
}

// A child that ends by itself and leaves a process behind: waiting for it ends that too.
TEST_F(ChildProcessTest, WaitingForAChildEndsWhatItLeftBehind) {
  ChildProcess middle;
  ASSERT_TRUE(StartShell(middle, "sleep 600 & echo $!"));
  const pid_t group = middle.Pid();
  ASSERT_TRUE(ReadLine());
  const auto status = middle.WaitExit(kBoundMs);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_FALSE(middle.Running());
  EXPECT_TRUE(PipeReachesEndOfFile());
  EXPECT_TRUE(GroupEndsWithin(group, kBoundMs));
}

// A child that ends on SIGTERM gets the chance to; one that ignores it is killed after the
// grace, with its own children.
TEST_F(ChildProcessTest, StopTermsThenKillsTheGroup) {
  struct Case {
    const char* script;
    int ended_by;
  } cases[] = {
      {"echo ready; exec sleep 600", SIGTERM},
      {"trap '' TERM; sleep 600 & echo ready; while :; do sleep 1; done", SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ClosePipe();
    ASSERT_TRUE(OpenPipe());
    ChildProcess child;
    ASSERT_TRUE(StartShell(child, c.script));
    const pid_t group = child.Pid();
    ASSERT_EQ(ReadLine(), "ready");
    const auto status = child.Stop(200);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.ended_by) << *status;
    EXPECT_TRUE(PipeReachesEndOfFile());
    EXPECT_TRUE(GroupEndsWithin(group, kBoundMs));
  }
}

// A descriptor made without close-on-exec is still not passed on, and input is /dev/null.
TEST_F(ChildProcessTest, ChildKeepsOnlyItsStandardStreams) {
  int leaky[2];
  ASSERT_EQ(::pipe(leaky), 0);
  ChildProcess child;
  ASSERT_TRUE(child.Start({"/bin/sleep", "600"}));
  ::close(leaky[1]);
  pollfd p{leaky[0], POLLIN, 0};
  char byte = 0;
  const bool closed = ::poll(&p, 1, kBoundMs) == 1 && ::read(leaky[0], &byte, 1) == 0;
  ::close(leaky[0]);
  EXPECT_TRUE(closed) << "the child holds a pipe it was never given";
  std::error_code ec;
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(child.Pid()) + "/fd/0", ec),
            "/dev/null");
}

}  // namespace
}  // namespace vzt
