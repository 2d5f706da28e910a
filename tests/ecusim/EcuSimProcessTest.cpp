// The simulator as a program: its options text, its link, its memory file, and its end.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include <thread>

#include "ecusim/EcuMemory.h"
#include "ecusim/ProgramRun.h"
#include "ecusim/SimulatorProcess.h"
#include "serlink/FrameDecoder.h"
#include "serlink/WireFrame.h"
#include "serlink/WireMessages.h"
#include "serlink/WireProtocol.h"

namespace vzt {
namespace {


// The limit in ms for each program run and for each wait for a reply.
constexpr int kRunTimeoutMs = 20000;

// lstat does not follow links, so a symlink whose target is gone still counts as existing.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Gives an empty string when the path is not a link or cannot be read, since the error_code
// overload does not throw.
std::string LinkTarget(const std::string& path) {
  std::error_code ec;
  return std::filesystem::read_symlink(path, ec).string();
}

// Each option must appear in the help text indented by two spaces, so a bare mention elsewhere in
// the text does not count.
TEST(EcuSimProgram, HelpNamesEveryOption) {
  const test::ProgramRun run = test::RunToEnd({SimulatorProcess::ProgramPath(), "--help"},
                                              kRunTimeoutMs);
  EXPECT_EQ(run.exit_code, 0);
  for (const char* option : {"--link", "--eeprom", "--kind", "--ident", "--layout", "--baud",
                             "--turnaround", "--drop-rate", "--corrupt-rate", "--silent",
                             "--refuse-session", "--ignore-writes", "--unplug-after-ms", "--seed",
                             "--stats", "--help"}) {
    EXPECT_NE(run.output.find(std::string("  ") + option), std::string::npos) << option;
  }
}

// A bad value ends the program with exit code 2, and the output names both the option and the
// value it refused.
TEST(EcuSimProgram, BadOptionEndsWithUsageError) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--layout", "7"}, "bad value for --layout: 7"},
      {{"--ignore-writes", "216,300"}, "bad value for --ignore-writes: 216,300"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{SimulatorProcess::ProgramPath()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const test::ProgramRun run = test::RunToEnd(argv, kRunTimeoutMs);
    EXPECT_EQ(run.exit_code, 2) << c.says;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

// The link must point at a pseudo-terminal, and a clean stop exits 0 and removes both the link and
// its lock file.
TEST(EcuSimProgram, LinksAPseudoTerminalAndRemovesTheLinkOnTerm) {
  SimulatorProcess sim;
  ASSERT_TRUE(sim.Start());
  EXPECT_TRUE(LinkTarget(sim.LinkPath()).starts_with("/dev/pts/")) << LinkTarget(sim.LinkPath());
  const auto status = sim.Stop();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_FALSE(Exists(sim.LinkPath()));
  EXPECT_FALSE(Exists(sim.LinkPath() + ".lock"));
}

// While the first simulator holds the link, a second one on the same path exits 1, says so, and
// leaves the first one's link target unchanged.
TEST(EcuSimProgram, SecondSimulatorDoesNotTakeARunningOnesLink) {
  SimulatorProcess first;
  ASSERT_TRUE(first.Start());
  const std::string target = LinkTarget(first.LinkPath());
  const test::ProgramRun second =
      test::RunToEnd(SimulatorProcess::Arguments(first.LinkPath(), {}), kRunTimeoutMs);
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_NE(second.output.find("another simulator"), std::string::npos) << second.output;
  EXPECT_EQ(LinkTarget(first.LinkPath()), target);
}

TEST(EcuSimProgram, StaleLinkOfAKilledSimulatorIsTakenOver) {
  // Never started; it only supplies the paths.
  const SimulatorProcess place;  // only its folder
  const std::string link = place.LinkPath();
  // A link to /dev/null and a one-byte lock file stand for what a killed simulator leaves behind;
  // the new run must take them over, and --unplug-after-ms 0 makes it end at once and tidy up.
  ASSERT_EQ(::symlink("/dev/null", link.c_str()), 0);
  std::ofstream(link + ".lock").put('x');
  const test::ProgramRun run = test::RunToEnd(
      SimulatorProcess::Arguments(link, {"--unplug-after-ms", "0"}), kRunTimeoutMs);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("ecusim: device /dev/pts/"), std::string::npos) << run.output;
  EXPECT_FALSE(Exists(link));
}

// With no file present, the simulator creates the memory file with the factory image, byte for
// byte.
TEST(EcuSimProgram, MemoryFileStartsWithTheFactoryContents) {
  const SimulatorProcess place;
  const test::ProgramRun run = test::RunToEnd(
      SimulatorProcess::Arguments(place.LinkPath(),
                               {"--eeprom", place.EepromPath(), "--unplug-after-ms", "0"}),
      kRunTimeoutMs);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  std::ifstream in(place.EepromPath(), std::ios::binary);
  // The whole file, read as raw bytes into one string.
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const EcuMemory::Image factory = EcuMemory::FactoryImage();
  EXPECT_EQ(bytes, std::string(factory.begin(), factory.end()));
}

// A file of the wrong size makes the run fail with exit code 1, a message about 256 bytes, and no
// link left behind.
TEST(EcuSimProgram, DamagedMemoryFileIsRefused) {
  const SimulatorProcess place;
  std::ofstream(place.EepromPath()) << "short";
  const test::ProgramRun run = test::RunToEnd(
      SimulatorProcess::Arguments(place.LinkPath(), {"--eeprom", place.EepromPath()}),
      kRunTimeoutMs);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("256 bytes"), std::string::npos) << run.output;
  EXPECT_FALSE(Exists(place.LinkPath()));
}

// After 200 ms the simulator ends on its own with exit code 0 and removes its link.
TEST(EcuSimProgram, UnpluggedDeviceDisappears) {
  SimulatorProcess sim;
  ASSERT_TRUE(sim.Start({"--unplug-after-ms", "200"}));
  const auto status = sim.WaitExit(kRunTimeoutMs);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_FALSE(Exists(sim.LinkPath()));
}

// The controller's end of the line as a program's port opens it: raw bytes both ways.
int OpenRawLine(const std::string& link) {
  // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
  const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY);
  termios t{};
  // Raw mode turns off echo and line buffering, so requests are not echoed back as if they were
  // replies and bytes are not held back waiting for a newline.
  if (fd >= 0 && ::tcgetattr(fd, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
  }
  return fd;
}

// Every reply damaged: the same request sent again counts as asked again, another one does
// not; the counts reach the file when the simulator ends.
TEST(EcuSimProgram, StatsFileCountsRequestsAndFaults) {
  SimulatorProcess sim;
  const std::string stats = sim.PathOf("stats");
  // A corrupt rate of 1 damages every reply; the stats file is written in the simulator's own
  // folder.
  ASSERT_TRUE(sim.Start({"--corrupt-rate", "1", "--stats", stats}));
  const int line = OpenRawLine(sim.LinkPath());
  ASSERT_GE(line, 0);
  const auto identify = EncodeFrame({1, wire::kIdentify, {}});
  // Another identify under a new sequence number: it is counted as a repeat, which is why
  // repeated_requests is 1 of 3.
  const auto identify_again = EncodeFrame({2, wire::kIdentify, {}});
  const auto open_session = EncodeFrame({3, wire::kOpenSession, {}});
  // Only the arrival of some bytes is checked; the replies are damaged, so they are not decoded.
  std::array<std::uint8_t, 256> reply{};
  for (const auto& request : {identify, identify_again, open_session}) {
    ASSERT_EQ(::write(line, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    pollfd p{line, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, kRunTimeoutMs), 1) << "no reply";
    ASSERT_GT(::read(line, reply.data(), reply.size()), 0);
  }
  ::close(line);
  // The counts reach the file only when the simulator ends, so it is stopped before the file is
  // read.
  ASSERT_TRUE(sim.Stop());
  std::ifstream in(stats);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text,
            "requests 3\nrepeated_requests 1\nrequests_lost 0\nreplies_lost 0\nreplies_damaged 3\n");
}

// Sends one request and waits for a whole reply frame; nothing if none comes in time.
std::optional<WireFrame> Exchange(int line, const WireFrame& request) {
  const auto bytes = EncodeFrame(request);
  if (::write(line, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return {};
  // A fresh decoder for each exchange; bytes are fed in as they come until one whole frame
  // decodes, and any other decode event is skipped.
  FrameDecoder decoder;
  std::array<std::uint8_t, 256> buffer{};
  while (true) {
    pollfd p{line, POLLIN, 0};
    // No bytes within kRunTimeoutMs counts as no reply.
    if (::poll(&p, 1, kRunTimeoutMs) != 1) return {};
    const ssize_t n = ::read(line, buffer.data(), buffer.size());
    if (n <= 0) return {};
    for (const DecodeEvent& event : decoder.Feed(std::span(buffer).first(static_cast<std::size_t>(n))))
      if (event.kind == DecodeEvent::kFrame) return event.frame;
  }
}

// A write that does not take is acknowledged all the same; only reading back shows it, on
// the line and in the memory file.
TEST(EcuSimProgram, IgnoredWriteIsAcknowledgedAndLost) {
  SimulatorProcess sim;
  // The memory file is prepared before the start, so the simulator loads it through --eeprom.
  ASSERT_TRUE(sim.WriteSettledMemory());
  ASSERT_TRUE(sim.Start({"--eeprom", sim.EepromPath(), "--ignore-writes", "216"}));
  const int line = OpenRawLine(sim.LinkPath());
  ASSERT_GE(line, 0);
  const std::uint8_t old_value = EcuMemory::FactoryImage()[216];
  // Pre-incremented in ask, so the first request carries 1.
  std::uint8_t sequence = 0;
  const auto ask = [&](std::uint8_t command, wire::Bytes payload) {
    const auto reply = Exchange(line, {++sequence, command, std::move(payload)});
    // A missing reply becomes an empty payload, which fails every comparison below.
    return reply ? reply->payload : wire::Bytes{};
  };
  const wire::Bytes ok{wire::kReplyOk};
  EXPECT_EQ(ask(wire::kOpenSession, {}), ok);
  EXPECT_EQ(ask(wire::kWriteAddress, wire::EncodeAddressWrite({216, 42})), ok);
  EXPECT_EQ(ask(wire::kReadAddress, wire::EncodeAddress(216)), (wire::Bytes{wire::kReplyOk, old_value}));
  // 205 is not in the list, so the same write takes and is read back.
  EXPECT_EQ(ask(wire::kWriteAddress, wire::EncodeAddressWrite({205, 42})), ok);
  EXPECT_EQ(ask(wire::kReadAddress, wire::EncodeAddress(205)), (wire::Bytes{wire::kReplyOk, 42}));
  ::close(line);
  // Stopped first so that the memory file holds the final contents before it is read.
  ASSERT_TRUE(sim.Stop());

  std::ifstream in(sim.EepromPath(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), EcuMemory::kSize);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[216]), old_value);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[205]), 42);
}

// The simulator's parent ends without stopping it: it must end too, and tidy up.
TEST(EcuSimProgram, EndsWhenItsParentEnds) {
  // Orphaned descendants are re-parented to this process, so the test can still reap the simulator
  // after the intermediate parent exits.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // the orphan comes to us to be reaped
  const SimulatorProcess place;
  const std::string link = place.LinkPath();
  std::vector<std::string> args = SimulatorProcess::Arguments(link, {});
  // The argument pointers are built before the fork and point into args, which stays alive in both
  // processes.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pid_pipe[2];
  // The pipe carries the simulator's pid up from the intermediate parent; O_CLOEXEC keeps it out
  // of the simulator after exec.
  ASSERT_EQ(::pipe2(pid_pipe, O_CLOEXEC), 0);

  const pid_t parent = ::fork();
  // The intermediate parent starts the simulator, reports its pid, waits for the link, and exits
  // without stopping it, leaving the simulator an orphan.
  if (parent == 0) {
    const pid_t sim = ::fork();
    if (sim == 0) {
      // The simulator's standard output goes to /dev/null.
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDOUT_FILENO);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::write(pid_pipe[1], &sim, sizeof sim);
    // Up to 4000 waits of 5 ms, that is 20 s, for the link to appear.
    for (int i = 0; i < 4000 && !Exists(link); ++i) ::usleep(5000);
    ::_exit(Exists(link) ? 0 : 1);
  }
  ::close(pid_pipe[1]);
  pid_t sim = -1;
  // The pid must arrive whole before the test can wait for that process.
  ASSERT_EQ(::read(pid_pipe[0], &sim, sizeof sim), static_cast<ssize_t>(sizeof sim));
  ::close(pid_pipe[0]);
  int status = 0;
  // Exit code 0 from the intermediate parent means the link appeared, so the simulator did start.
  ASSERT_EQ(::waitpid(parent, &status, 0), parent);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the simulator never started";

  // The simulator is now our child; it should end by itself.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  pid_t ended = 0;
  // Polls with WNOHANG every 10 ms until the simulator ends or 20 s pass.
  while (ended == 0 && std::chrono::steady_clock::now() < deadline) {
    ended = ::waitpid(sim, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A simulator that did not end is killed and reaped, so the test does not leave it running.
  if (ended != sim) {
    ::kill(sim, SIGKILL);
    ::waitpid(sim, &status, 0);
  }
  EXPECT_EQ(ended, sim);
  EXPECT_FALSE(Exists(link));
}

}  // namespace
}  // namespace vzt
