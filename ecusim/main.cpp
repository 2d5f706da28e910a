// ecusim: the lambda controller on a pseudo-terminal, for tests, demonstrations and the
// program's default controller.

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ecusim/DeviceLink.h"
#include "ecusim/EcuController.h"
#include "ecusim/EepromFile.h"
#include "ecusim/PseudoTerminal.h"
#include "ecusim/SimulatorLoop.h"
#include "ecusim/SimulatorOptions.h"
#include "serlink/SimulatorLink.h"

namespace {

// Set by RequestStop or by EndWithParent and handed to the loop's Run; the handler only stores the
// flag, so link removal and the stats file stay in Simulate after Run returns.
volatile std::sig_atomic_t stop_requested = 0;

void RequestStop(int) { stop_requested = 1; }

void InstallSignals() {
  // sa_flags stays zero, so there is no SA_RESTART: a blocking call interrupted by one of these
  // signals returns with EINTR instead of resuming.
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  // With SIGPIPE ignored, writing to a closed pipe fails with EPIPE instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
}

// A simulator must not outlive the test or script that started it.
void EndWithParent() {
  // The parent is read before and after the request: if it died before prctl, no signal will come
  // and getppid already names another process, so the stop is requested directly.
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) stop_requested = 1;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "ecusim: %s\n", message.c_str());
  return 1;
}

// With no path the memory keeps its constructed contents; a missing file is created from them, and
// an existing one replaces them. A failed load or save returns false with error filled.
bool PrepareMemory(const std::string& path, vzt::EcuMemory& memory, std::string& error) {
  if (path.empty()) return true;
  const vzt::EepromFile file(path);
  if (!file.Exists()) return file.Save(memory.Bytes(), error);
  const auto image = file.Load(error);
  if (!image) return false;
  memory.Assign(*image);
  return true;
}

// Written whole at the end; a failure only warns, the simulation itself went well.
void WriteStats(const std::string& path, const vzt::LineCounts& counts) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  // The file is closed even when fputs failed; written is true only when opening, writing and
  // closing all succeeded.
  bool written = file && std::fputs(counts.Text().c_str(), file) >= 0;
  if (file) written = std::fclose(file) == 0 && written;
  if (!written) std::fprintf(stderr, "ecusim: cannot write %s\n", path.c_str());
}

std::string LinkPath(const vzt::SimulatorOptions& options, std::string& error) {
  if (!options.link_path.empty()) return options.link_path;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const unsigned uid = static_cast<unsigned>(::getuid());
  // A runtime folder that is unset or not absolute counts as absent, and the private temporary
  // folder for the uid is prepared instead; an empty result tells Simulate that error was filled.
  if (!(runtime && runtime[0] == '/') &&
      !vzt::DeviceLink::PreparePrivateFolder(vzt::PrivateTempFolder(uid), error))
    return {};
  return vzt::SimulatorLinkPath(runtime, uid);
}

int Simulate(const vzt::SimulatorOptions& options) {
  std::string error;
  vzt::EcuMemory memory;
  if (!PrepareMemory(options.eeprom_path, memory, error)) return Fail(error);

  vzt::PseudoTerminal terminal;
  if (!terminal.Open(error)) return Fail(error);
  const std::string link_path = LinkPath(options, error);
  if (link_path.empty()) return Fail(error);
  vzt::DeviceLink link;
  if (!link.Create(link_path, terminal.DevicePath(), error)) return Fail(error);
  std::printf("ecusim: device %s\necusim: link %s\n", terminal.DevicePath().c_str(),
              link_path.c_str());
  std::fflush(stdout);

  vzt::EcuController controller(options.identity, memory);
  controller.SetRefuseSessions(options.refuse_sessions);
  controller.SetBlockReads(options.block_reads);
  controller.SetIgnoredWrites(options.ignored_writes);
  controller.SetEngineSeed(options.seed);
  if (!options.eeprom_path.empty()) {
    // Each notification saves the whole memory image; a failed save only warns. memory and options
    // are captured by reference and outlive the controller.
    controller.SetMemoryListener([&] {
      std::string save_error;
      if (!vzt::EepromFile(options.eeprom_path).Save(memory.Bytes(), save_error))
        std::fprintf(stderr, "ecusim: %s\n", save_error.c_str());
    });
  }

  vzt::SimulatorLoop loop(options, controller, terminal.ControllerFd());
  const vzt::SimulatorLoop::End end = loop.Run(stop_requested);
  // The link is removed and the terminal closed however the loop ended, before the stats are
  // written.
  link.Remove();
  terminal.Close();
  if (!options.stats_path.empty()) WriteStats(options.stats_path, loop.Counts());
  if (end == vzt::SimulatorLoop::End::kUnplugged) std::printf("ecusim: unplugged\n");
  // Only a line error gives status 1; an unplugged line or a stop request gives 0.
  return end == vzt::SimulatorLoop::End::kLineError ? Fail("the line failed") : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // argv[0] is skipped, so the parser sees only the options.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const vzt::ParsedOptions parsed = vzt::ParseSimulatorOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "ecusim: %s\n(ecusim --help lists the options)\n",
                 parsed.error.c_str());
    // Status 2 for bad options, apart from the 1 that Simulate returns when a run fails.
    return 2;
  }
  if (parsed.options->help) {
    std::fputs(vzt::SimulatorUsage().c_str(), stdout);
    return 0;
  }
  // The parent-death signal is SIGTERM, which the handler installed next turns into a stop
  // request, so the parent's death ends the loop like a plain SIGTERM.
  EndWithParent();
  InstallSignals();
  return Simulate(*parsed.options);
}
