/*
 * Runs a program until it ends and returns its combined standard output and error together with
 * its exit code, all within one deadline. RunToEnd gives the write end of one pipe to ChildProcess
 * for both streams, then closes its own copy so that reading ends when the child's copies close.
 * If the child has not exited within the timeout after that, it is stopped.
 */
#include "ecusim/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "ecusim/ChildProcess.h"

namespace vzt::test {

namespace {

// Reads until end of file, a read error, a poll timeout or the deadline; whatever arrived by then
// is returned.
std::string ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string output;
  char buffer[4096];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  return output;
}

}  // namespace

ProgramRun RunToEnd(const std::vector<std::string>& argv, int timeout_ms) {
  ProgramRun run;
  int pipe_fds[2];
  // If the pipe cannot be made, the run is returned as default-constructed.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  ChildProcess child;
  const bool started = child.Start(argv, pipe_fds[1], pipe_fds[1]);
  ::close(pipe_fds[1]);
  if (started) run.output = ReadUntilClosed(pipe_fds[0], deadline);
  ::close(pipe_fds[0]);
  auto status = child.WaitExit(timeout_ms);
  if (!status) status = child.Stop(timeout_ms);
  // exit_code is set only on a normal exit; a child ended by a signal leaves the default.
  if (status && WIFEXITED(*status)) run.exit_code = WEXITSTATUS(*status);
  return run;
}

}  // namespace vzt::test
