// vzt905-cli's record command against the simulator: the file it leaves, read back with
// the recorder's own reader.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "ecusim/ProgramRun.h"
#include "ecusim/ChildProcess.h"
#include "ecusim/SimulatorProcess.h"
#include "fixtures/AwkwardJobTexts.h"
#include "platform/Library.h"
#include "recorder/CsvRecordingReader.h"
#include "recorder/LiveColumns.h"

using namespace vzt;
using vzt::test::ProgramRun;
using vzt::test::RunToEnd;

namespace {

constexpr int kEndTimeoutMs = 60000;

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = SimulatorProcess::MakeTemporaryFolder();
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);  // restore points stay in the test's folder
    // English messages, whatever the machine's locale.
    unsetenv("LC_ALL");
    setenv("LC_MESSAGES", "en_US.UTF-8", 1);
    ASSERT_TRUE(simulator.Start(SimulatorArgs()));
  }
  virtual std::vector<std::string> SimulatorArgs() const { return {"--eeprom", simulator.EepromPath(), "--seed", "7"}; }
  void TearDown() override {
    simulator.Stop();
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(folder);
  }

  std::vector<std::string> Args(std::vector<std::string> args) const {
    args.insert(args.begin(), {ProgramFolder() + "/vzt905-cli", "--device", simulator.LinkPath(), "-q"});
    return args;
  }
  ProgramRun Cli(std::vector<std::string> args) const { return RunToEnd(Args(std::move(args)), 60000); }

  // Starts the tool in the background; the caller ends it with a signal, and leaving the
  // test in any other way ends it too.
  ChildProcess Spawn(std::vector<std::string> args) const {
    ChildProcess tool;
    tool.Start(Args(std::move(args)));
    return tool;
  }

  // Waits until the file holds `rows` rows or the time is up.
  Recording WaitForRows(const std::string& path, std::size_t rows) const {
    Recording r;
    for (int i = 0; i < 200; ++i) {
      r = ReadRecording(path);
      if (r.samples.size() >= rows) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return r;
  }

  std::string folder;
  SimulatorProcess simulator;
};

TEST_F(RecordTest, RowsCarryTheirPacketAndTheHeaderTheControllersSettings) {
  ASSERT_EQ(Cli({"set", "GiriCutOff", "2000", "set", "RifLambdaAlMinimo", "0.7"}).exit_code, 0);
  const std::string path = folder + "/trace.csv";
  const ProgramRun run = Cli({"record", path, "--seconds", "5"});
  ASSERT_EQ(run.exit_code, 0) << run.output;

  const Recording r = ReadRecording(path);
  ASSERT_TRUE(r.Complete()) << r.errorLine << ": " << r.error;
  // The controller in words, its record's hex after them.
  EXPECT_NE(r.info.controller.find(" 36/24, "), std::string::npos) << r.info.controller;
  EXPECT_TRUE(r.info.controller.ends_with(" 0 (08 24 18 00 00 00 00 00 00 00 00 00 00 00 00 00)")) << r.info.controller;
  EXPECT_NE(r.info.port.find(simulator.LinkPath()), std::string::npos) << r.info.port;
  std::map<std::string, std::string> parameters(r.info.parameters.begin(), r.info.parameters.end());
  EXPECT_EQ(parameters["GiriCutOff"], "2000 RPM");
  // What the controller holds, as `get` reads it back; a list's value with its entry after it.
  for (const char* name : {"RifLambdaAlMinimo", "PosizioneDefault", "TemperaturaPerCambio"})
    EXPECT_EQ(Cli({"get", name}).output, parameters[name] + "\n") << name;
  EXPECT_EQ(Cli({"get", "TipoSondaLambda"}).output + parameters["TipoSondaLambda"], "0\n0 (0÷1 Volt)");
  EXPECT_GT(parameters.size(), 60u);

  // Ten packets a second, a little less when a pass comes late.
  ASSERT_GE(r.samples.size(), 35u);
  EXPECT_LE(r.samples.size(), 52u);
  double previous = -1;
  for (const LiveSample& s : r.samples) {
    ASSERT_EQ(s.packet.size(), 9u);
    // Volts to the hundredth, as the live panel shows them.
    EXPECT_NEAR(s.values[kLambda], 5.0 * s.packet[1] / 255, 0.005);
    EXPECT_NEAR(s.values[kThrottle], 5.0 * s.packet[2] / 255, 0.005);
    EXPECT_EQ(s.values[kActuator], s.packet[4]);
    EXPECT_EQ(s.values[kLambdaBand], s.packet[6]);
    EXPECT_GT(s.seconds, previous);
    previous = s.seconds;
  }
  EXPECT_EQ(r.samples.front().seconds, 0);
  EXPECT_NEAR(r.samples.back().seconds, 5, 0.5);

  // Once the engine runs, the closed loop swings the probe across the reference.
  const double reference = std::stod(parameters["RifLambdaAlMinimo"]);
  int crossings = 0;
  for (std::size_t i = 1; i < r.samples.size(); ++i)
    crossings += (r.samples[i - 1].values[kLambda] > reference) != (r.samples[i].values[kLambda] > reference);
  EXPECT_GE(crossings, 3);
}

TEST_F(RecordTest, TheHeaderCarriesTheJobGivenOnTheCommandLine) {
  const std::string path = folder + "/job.csv";
  const JobDetails job{"Kowalski, \"Jan\"", "WX 12345", "Fiat; Panda", "Łukasz", "line 1\nline 2"};
  const ProgramRun run = Cli({"--customer", job.customer, "--plate", job.plate, "--vehicle", job.vehicle,
                              "--installer", job.installer, "--notes", job.notes, "record", path, "--seconds", "1"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const Recording r = ReadRecording(path);
  ASSERT_TRUE(r.Complete()) << r.errorLine << ": " << r.error;
  EXPECT_EQ(r.info.job, job);
  EXPECT_FALSE(r.samples.empty());
}

TEST_F(RecordTest, AKilledRecordingLeavesAReadableFile) {
  const std::string path = folder + "/killed.csv";
  ChildProcess record = Spawn({"record", path});
  ASSERT_TRUE(record.Running());
  // Rows reach the disk once a second: wait until some did, and some more are pending.
  const Recording before = WaitForRows(path, 10);
  ASSERT_GE(before.samples.size(), 10u) << before.error;
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  ASSERT_TRUE(record.Signal(SIGKILL));
  ASSERT_TRUE(record.WaitExit(kEndTimeoutMs));
  const Recording after = ReadRecording(path);
  EXPECT_TRUE(after.Complete()) << after.errorLine << ": " << after.error;
  EXPECT_GE(after.samples.size(), before.samples.size());
}

TEST_F(RecordTest, InterruptEndsTheRecordingWithTheFileComplete) {
  const std::string path = folder + "/stopped.csv";
  ChildProcess record = Spawn({"record", path});
  ASSERT_TRUE(record.Running());
  ASSERT_GE(WaitForRows(path, 5).samples.size(), 5u);
  ASSERT_TRUE(record.Signal(SIGINT));
  const auto status = record.WaitExit(kEndTimeoutMs);
  ASSERT_TRUE(status) << "still recording";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  const Recording r = ReadRecording(path);
  EXPECT_TRUE(r.Complete()) << r.error;
}

TEST_F(RecordTest, MistakesAreRefused) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* says;
  } cases[] = {
      {{"record"}, 2, "record needs 1 argument"},
      {{"record", folder + "/a.csv", "--seconds", "0"}, 2, "--seconds needs a number"},
      {{"record", folder + "/a.csv", "--seconds", "x"}, 2, "--seconds needs a number"},
      {{"record", folder + "/no/such/a.csv", "--seconds", "1"}, 1, "/no/such/a.csv"},
      {{"--offline", "record", folder + "/a.csv"}, 1, "record needs a controller"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Cli(c.args);
    EXPECT_EQ(run.exit_code, c.exit) << c.says << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

// A controller that goes away four seconds after it started, as a pulled cable, under a
// recording whose time ends long after that or soon after it (before the link-lost bound).
class UnpluggedRecordTest : public RecordTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::vector<std::string> SimulatorArgs() const override {
    std::vector<std::string> args = RecordTest::SimulatorArgs();
    args.insert(args.end(), {"--unplug-after-ms", "4000"});
    return args;
  }
};

TEST_P(UnpluggedRecordTest, ALostLinkFailsKeepingTheRowsBeforeItAndAGapRow) {
  const std::string path = folder + "/lost.csv";
  const ProgramRun run = Cli({"record", path, "--seconds", GetParam()});
  EXPECT_EQ(run.exit_code, 1) << run.output;
  ASSERT_TRUE(simulator.WaitExit(5000)) << "the simulator did not unplug";

  const Recording r = ReadRecording(path);
  ASSERT_TRUE(r.Complete()) << r.errorLine << ": " << r.error;
  ASSERT_GE(r.samples.size(), 2u) << run.output;
  EXPECT_TRUE(r.samples.back().gap);
  for (std::size_t i = 0; i + 1 < r.samples.size(); ++i) {
    EXPECT_FALSE(r.samples[i].gap) << i;
    EXPECT_EQ(r.samples[i].packet.size(), 9u) << i;
  }
  // No row after the controller went: it lived four seconds, connecting included.
  EXPECT_LT(r.samples.back().seconds, 4.0);
  const std::string says = "error: the link to the controller was lost: no data for 3 s; recording stopped, " +
                           std::to_string(r.samples.size()) + " row(s) kept in " + path + "\n";
  EXPECT_NE(run.output.find(says), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("recorded"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(EndingLongAfterAndSoonAfter, UnpluggedRecordTest, ::testing::Values("60", "4"));

}  // namespace
