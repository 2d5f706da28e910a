/*
 * Runs a program with standard output on a pipe and standard error on a pipe or a pseudo-terminal,
 * and collects both into a SplitRun along with the exit code. RunSplit makes both channels and
 * starts a ChildProcess on their write ends. It then closes its own copies of those ends, so that
 * ReadBoth can poll the read ends until each stream closes or the deadline passes. Afterwards it
 * waits for the child and stops it if needed. OpenTerminal builds the terminal pair when
 * ErrorSink::Terminal is chosen.
 */
#include "SplitRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "ecusim/ChildProcess.h"

namespace vzt::test {

namespace {

// Reads both until each is closed (a terminal's master reports an error once its last
// slave is closed) or the deadline passes.
void ReadBoth(int out_fd, int err_fd, SplitRun& run, std::chrono::steady_clock::time_point deadline) {
  // Both streams are polled together, so a child writing a lot to one of them is still drained
  // while the other stays quiet.
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  char buffer[4096];
  // A finished stream's fd becomes -1, which poll skips, so the loop ends once both are closed.
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The wait is recomputed each round from the deadline. For example, with 5 ms left, poll waits
    // at most 5 ms. A timeout (0) or a poll error ends reading and keeps whatever text has
    // arrived.
    if (left.count() <= 0 || ::poll(fds, 2, static_cast<int>(left.count())) <= 0) return;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      // A pipe gives 0 at end of file, while a terminal master gives -1 once its slave is closed;
      // either retires that stream.
      if (n <= 0)
        fds[i].fd = -1;
      else
        texts[i]->append(buffer, static_cast<std::size_t>(n));
    }
  }
}

}  // namespace

bool OpenTerminal(int& master, int& slave, int columns) {
  winsize size{};
  // The row count is fixed at 24; only the width follows the argument.
  size.ws_row = 24;
  size.ws_col = static_cast<unsigned short>(columns);
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return false;
  termios mode{};
  ::tcgetattr(slave, &mode);
  // With OPOST cleared, the terminal no longer rewrites output (for example "\n" into "\r\n"), so
  // err holds exactly the bytes written.
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  ::tcsetattr(slave, TCSANOW, &mode);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  return true;
}

SplitRun RunSplit(const std::vector<std::string>& argv, ErrorSink sink, int timeout_ms, int columns) {
  SplitRun run;
  int out[2], err[2];
  // On any setup failure the result keeps empty texts and exit_code -1.
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  const bool made = sink == ErrorSink::Pipe ? ::pipe2(err, O_CLOEXEC) == 0
                                            : OpenTerminal(err[0], err[1], columns);
  if (!made) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  ChildProcess child;
  const bool started = child.Start(argv, out[1], err[1]);
  ::close(out[1]);
  ::close(err[1]);
  if (started) ReadBoth(out[0], err[0], run, deadline);
  ::close(out[0]);
  ::close(err[0]);
  // The wait gets the full timeout_ms again, not what is left of the deadline.
  auto status = child.WaitExit(timeout_ms);
  // A child that ended by a signal fails WIFEXITED, so exit_code stays -1.
  if (!status) status = child.Stop(timeout_ms);
  if (status && WIFEXITED(*status)) run.exit_code = WEXITSTATUS(*status);
  return run;
}

}  // namespace vzt::test
