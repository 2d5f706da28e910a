/*
 * Runs the simulator program as a child process whose link sits in a private temporary folder, and
 * removes both when the object is destroyed. Start spawns the child with its output sent to
 * /dev/null and returns true only once the link path exists. Stop and WaitExit defer to the child
 * handle. WriteSettledMemory prepares a configuration file whose default-acquired bit is already
 * set.
 */
#include "ecusim/SimulatorProcess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ecusim/EcuMemory.h"
#include "ecusim/EcuParameterTable.h"
#include "platform/Library.h"

namespace vzt {

namespace {
constexpr int kStartTimeoutMs = 20000;
constexpr int kStopTimeoutMs = 5000;
}  // namespace

std::string SimulatorProcess::ProgramPath() { return ProgramFolder() + "/ecusim"; }

std::string SimulatorProcess::MakeTemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR is used only if it is an absolute path. mkdtemp replaces the Xs in place.
  std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/ecusim-XXXXXX";
  // An empty folder makes every later Start return false.
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

std::vector<std::string> SimulatorProcess::Arguments(const std::string& link_path,
                                                     const std::vector<std::string>& extra) {
  std::vector<std::string> args{ProgramPath(), "--link", link_path};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

SimulatorProcess::SimulatorProcess() : folder_(MakeTemporaryFolder()), link_path_(PathOf("link")) {}

SimulatorProcess::~SimulatorProcess() {
  // Stops the child before removing the folder it links into, and ignores removal errors.
  Stop();
  std::error_code ec;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

bool SimulatorProcess::WriteSettledMemory() const {
  EcuMemory::Image image = EcuMemory::FactoryImage();
  // Starts from the factory contents with the default-acquired bit set, so the simulated
  // controller begins in the acquired state.
  image[kDefaultAcquiredAddress] |= kDefaultAcquiredBit;
  std::ofstream out(EepromPath(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // The file is truncated first, and the result reports whether the write and flush succeeded.
  return static_cast<bool>(out.flush());
}

bool SimulatorProcess::Start(const std::vector<std::string>& args) {
  if (folder_.empty() || child_.Running()) return false;
  // If /dev/null cannot be opened, quiet is -1, and only a valid descriptor is closed after the
  // spawn.
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const bool spawned = child_.Start(Arguments(link_path_, args), quiet, quiet);
  if (quiet >= 0) ::close(quiet);
  // started_ is true only once the link has appeared within the timeout.
  started_ = spawned && WaitForLink(kStartTimeoutMs);
  return started_;
}

bool SimulatorProcess::WaitForLink(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  struct stat st {};
  while (std::chrono::steady_clock::now() < deadline) {
    // lstat checks the link itself, so it succeeds even before the link's target can be opened.
    if (::lstat(link_path_.c_str(), &st) == 0) return true;
    // A child that has already exited will never create the link, so waiting ends early.
    if (child_.WaitExit(0)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::optional<int> SimulatorProcess::WaitExit(int timeout_ms) { return child_.WaitExit(timeout_ms); }

std::optional<int> SimulatorProcess::Stop() { return child_.Stop(kStopTimeoutMs); }

}  // namespace vzt
