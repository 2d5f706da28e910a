#include "ecusim/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

namespace vzt {

namespace {

// A short grace: a program that handles SIGTERM at all tidies up well within it.
constexpr int kDestructorGraceMs = 2000;
// SIGKILL cannot be caught; this only bounds the wait for a child stuck in the kernel.
constexpr int kKilledEndMs = 5000;

// Runs in the forked child, so only calls that are safe between fork and exec.
[[noreturn]] void ExecInChild(char* const* argv, pid_t parent, int input_fd, int output_fd,
                              int error_fd) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
  if (output_fd >= 0) ::dup2(output_fd, STDOUT_FILENO);
  if (error_fd >= 0) ::dup2(error_fd, STDERR_FILENO);
  if (input_fd >= 0) ::dup2(input_fd, STDIN_FILENO);
  ::close_range(STDERR_FILENO + 1, ~0U, 0);
  ::execv(argv[0], argv);
  ::_exit(127);
}

}  // namespace

ChildProcess::~ChildProcess() { Stop(kDestructorGraceMs); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Stop(kDestructorGraceMs);
    pid_ = std::exchange(other.pid_, -1);
  }
  return *this;
}

bool ChildProcess::Start(std::vector<std::string> argv, int output_fd, int error_fd) {
  if (argv.empty() || pid_ > 0) return false;
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) ExecInChild(pointers.data(), parent, input, output_fd, error_fd);
  if (input >= 0) ::close(input);
  if (pid < 0) return false;
  // The child does the same; whichever comes first, the group exists before it is signalled.
  ::setpgid(pid, pid);
  pid_ = pid;
  return true;
}

bool ChildProcess::Signal(int signal) const { return pid_ > 0 && ::kill(pid_, signal) == 0; }

std::optional<int> ChildProcess::WaitExit(int timeout_ms) {
  if (pid_ <= 0 || !EndedWithin(timeout_ms)) return std::nullopt;
  return EndGroupAndReap();
}

std::optional<int> ChildProcess::Stop(int grace_ms) {
  if (pid_ <= 0) return std::nullopt;
  SignalGroup(SIGTERM);
  if (!EndedWithin(grace_ms)) {
    SignalGroup(SIGKILL);
    if (!EndedWithin(kKilledEndMs)) return std::nullopt;
  }
  return EndGroupAndReap();
}

void ChildProcess::SignalGroup(int signal) const {
  if (::kill(-pid_, signal) != 0) ::kill(pid_, signal);
}

bool ChildProcess::EndedWithin(int timeout_ms) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
    if (info.si_pid == pid_) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// While the ended child is not reaped its id stays taken, so the group's id still names
// only what it left behind.
std::optional<int> ChildProcess::EndGroupAndReap() {
  ::kill(-pid_, SIGKILL);
  int status = 0;
  const pid_t reaped = ::waitpid(pid_, &status, 0);
  pid_ = -1;
  if (reaped <= 0) return std::nullopt;
  return status;
}

}  // namespace vzt
