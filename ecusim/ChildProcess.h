#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vzt {

// A program (argv[0] is its path) run as a child in a process group of its own, so that it
// is ended together with whatever it started: a test that fails half-way must not leave a
// grandchild holding its output pipe open. The destructor ends the group and reaps the child.
//
// The child also gets SIGKILL when the thread that started it ends (PR_SET_PDEATHSIG), so a
// killed test program does not leave it behind. The signal follows the starting thread, not
// the process: start children from a thread that lives as long as they do, e.g. the test's
// main thread. It does not reach grandchildren; ending the group does.
//
// The child keeps only its standard streams: its input is /dev/null (a background group
// reading a terminal would be stopped), every other descriptor is closed before the program
// runs, whether or not its maker asked for close-on-exec.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Standard output and error go to output_fd and error_fd when not negative, otherwise
  // they are this process's own. False when it could not be started, or one still runs.
  bool Start(std::vector<std::string> argv, int output_fd = -1, int error_fd = -1);
  bool Running() const { return pid_ > 0; }
  // Also the id of its process group.
  pid_t Pid() const { return pid_; }
  // Sends a signal to the child alone, as something outside the test would.
  bool Signal(int signal) const;

  // Waits for the child to end by itself, then ends what is left of its group and reaps it;
  // its wait status, or nothing when it still runs after timeout_ms.
  std::optional<int> WaitExit(int timeout_ms);
  // SIGTERM to the group, and SIGKILL to it after grace_ms; its wait status.
  std::optional<int> Stop(int grace_ms);

 private:
  // To the group, or to the child alone when it has not made its group yet.
  void SignalGroup(int signal) const;
  // True once the child has ended; it stays unreaped, so its id cannot yet be reused.
  bool EndedWithin(int timeout_ms) const;
  std::optional<int> EndGroupAndReap();

  pid_t pid_ = -1;
};

}  // namespace vzt
