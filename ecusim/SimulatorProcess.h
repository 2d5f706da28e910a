#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ecusim/ChildProcess.h"

namespace vzt {

// ecusim as a child process, linked in a temporary folder of its own, for tests and
// benchmarks. The destructor always stops and reaps it, with anything it started, and
// removes the folder.
class SimulatorProcess {
 public:
  // Makes the simulator's temporary folder.
  SimulatorProcess();
  ~SimulatorProcess();
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  // Starts the simulator from the program's own folder with --link in its folder and the
  // given arguments, and waits until its link appears.
  bool Start(const std::vector<std::string>& args = {});
  bool Started() const { return started_; }
  pid_t Pid() const { return child_.Pid(); }
  const std::string& Folder() const { return folder_; }
  const std::string& LinkPath() const { return link_path_; }
  // Links the next start at `path` instead of in its own folder: another simulator's link,
  // once that one has gone, stands for a controller swapped on the same cable.
  void SetLinkPath(std::string path) { link_path_ = std::move(path); }
  // A path in the simulator's folder.
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }
  std::string EepromPath() const { return PathOf("memory.bin"); }
  // Writes the factory memory with the default position already learnt to EepromPath:
  // a simulator started on it changes no byte by itself, so a test can compare its memory
  // before and after however slowly the machine runs.
  bool WriteSettledMemory() const;

  // Waits for the simulator to end by itself; its wait status, or nothing on time-out.
  std::optional<int> WaitExit(int timeout_ms);
  // SIGTERM, then SIGKILL if it does not end in time; its wait status.
  std::optional<int> Stop();

  // ecusim beside the running program.
  static std::string ProgramPath();
  static std::string MakeTemporaryFolder();
  // The full argument list: the program, --link LINK, then extra.
  static std::vector<std::string> Arguments(const std::string& link_path,
                                            const std::vector<std::string>& extra);

 private:
  bool WaitForLink(int timeout_ms);

  std::string folder_;
  std::string link_path_;
  ChildProcess child_;
  bool started_ = false;
};

}  // namespace vzt
