// Restore points, verified loads and verify, with the command-line tool against the
// simulator through the real library.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ecusim/ProgramRun.h"
#include "SplitRun.h"
#include "components/data/SerialData.h"
#include "datamodule/SerialDataModule.h"
#include "ecusim/SimulatorProcess.h"
#include "platform/Library.h"

using namespace vzt;
using vzt::test::ErrorSink;
using vzt::test::RunSplit;
using vzt::test::SplitRun;
namespace fs = std::filesystem;

namespace {

constexpr int kTimeoutMs = 60000;
const char* const kIdentification = "08241800000000000000000000000000";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The configuration bytes the catalogue describes, with the bits it uses.
struct ConfigurationByte {
  int address;
  int mask;
};

std::vector<ConfigurationByte> CatalogueBytes() {
  DataModuleOptions options;
  options.dllName = "";
  TSerialDataModule module(options);
  std::map<int, int> masks;
  for (Component* c : module.Components())
    if (auto* n = dynamic_cast<TQorNumber*>(c); n && n->ByAddress && !n->ReadOnly)
      masks[n->Address] |= n->DataMask();
  std::vector<ConfigurationByte> bytes;
  for (const auto& [address, mask] : masks) bytes.push_back({address, mask});
  return bytes;
}

class RestorePointsCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = SimulatorProcess::MakeTemporaryFolder();
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    // English messages over the C locale's numbers.
    unsetenv("LC_ALL");
    setenv("LC_MESSAGES", "en_US.UTF-8", 1);
    setenv("LANG", "C", 1);
    // A controller that has learnt its default position, as at the vehicle: one still
    // learning would change a byte while the test compares its memory.
    ASSERT_TRUE(simulator.WriteSettledMemory());
    ASSERT_TRUE(simulator.Start({"--eeprom", simulator.EepromPath()}));
  }
  void TearDown() override {
    simulator.Stop();
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(folder);
  }

  SplitRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), {ProgramFolder() + "/vzt905-cli", "--quiet", "--device", simulator.LinkPath()});
    return RunSplit(args, ErrorSink::Pipe, kTimeoutMs);
  }

  fs::path PointsFolder() const { return fs::path(folder) / "vzt905" / "restore-points" / kIdentification; }

  std::vector<fs::path> PointFiles() const {
    std::vector<fs::path> files;
    if (!fs::exists(PointsFolder())) return files;
    for (const auto& e : fs::directory_iterator(PointsFolder()))
      if (e.path().extension() == ".qcf") files.push_back(e.path());
    return files;
  }

  // Every line of restore-points: time, reason, identification, file.
  std::vector<std::vector<std::string>> Listed(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"restore-points"};
    args.insert(args.end(), extra.begin(), extra.end());
    const SplitRun run = Run(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::vector<std::string> row{std::istream_iterator<std::string>(words), {}};
      rows.push_back(row);
    }
    return rows;
  }

  std::string folder;
  SimulatorProcess simulator;
};

TEST_F(RestorePointsCliTest, ConnectKeepsTheControllersConfigurationOnce) {
  ASSERT_EQ(Run({"info"}).exit_code, 0);
  auto rows = Listed();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "connect");
  EXPECT_EQ(rows[0][2], kIdentification);
  // Its values are the simulator's memory: verify finds nothing that differs.
  const SplitRun verify = Run({"verify", rows[0][3]});
  EXPECT_EQ(verify.exit_code, 0) << verify.out << verify.err;
  EXPECT_TRUE(verify.out.empty()) << verify.out;
  // Connecting again with nothing changed keeps no new file.
  ASSERT_EQ(Run({"info"}).exit_code, 0);
  EXPECT_EQ(PointFiles().size(), 1u);
}

TEST_F(RestorePointsCliTest, PointsKeepTheJobAndTheListShowsIt) {
  const SplitRun info = Run({"--customer", "Rossi \"R\"", "--plate", "AB 123", "--notes", "a\nb", "info"});
  ASSERT_EQ(info.exit_code, 0) << info.err;
  EXPECT_NE(info.out.find("customer: Rossi \"R\"\nplate: AB 123\nnotes: a\\nb\n"), std::string::npos) << info.out;
  const SplitRun list = Run({"restore-points"});
  ASSERT_EQ(list.exit_code, 0) << list.err;
  EXPECT_NE(list.out.find(" connect "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("\n  job: Rossi \"R\" · AB 123\n"), std::string::npos) << list.out;
  // The file's job is shown at its load; the fields given on the command line stay the job's.
  const std::string file = folder + "/job.qcf", again = folder + "/again.qcf";
  ASSERT_EQ(Run({"--vehicle", "Panda", "--installer", "Bianchi", "save", file}).exit_code, 0);
  const SplitRun load = Run({"--installer", "Verdi", "load", file, "save", again});
  ASSERT_EQ(load.exit_code, 0) << load.err;
  EXPECT_NE(load.out.find("vehicle: Panda\ninstaller: Bianchi\n"), std::string::npos) << load.out;
  const SplitRun shown = Run({"--offline", "load", again, "info"});
  EXPECT_NE(shown.out.find("vehicle: Panda\ninstaller: Verdi\n"), std::string::npos) << shown.out << shown.err;
}

TEST_F(RestorePointsCliTest, LoadKeepsTheStateBeforeItAndRestoreBringsEveryByteBack) {
  ASSERT_EQ(Run({"info"}).exit_code, 0);
  const std::string original = ReadFile(simulator.EepromPath());
  ASSERT_EQ(original.size(), 256u);
  const fs::path original_point = PointFiles().at(0);

  // Changed parameters, saved, changed again, then the file loaded in the same run: the
  // connect's point holds the state before the changes, the load's the state after them.
  ASSERT_EQ(Run({"set", "GiriCutOff", "2000", "set", "TPSPerAffondata", "1.3", "save",
                 folder + "/other.qcf"})
                .exit_code, 0);
  const SplitRun load = Run({"set", "TempoSovrapposizione", "0.7", "load", folder + "/other.qcf"});
  ASSERT_EQ(load.exit_code, 0) << load.err;
  EXPECT_TRUE(Contains(load.err, "verified: the controller holds every value")) << load.err;
  auto rows = Listed({"--all"});  // without connecting, which would keep a point of its own
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0][1], "before-load");
  // The point before the load holds the 0.7 s the load replaced.
  const SplitRun before = Run({"--offline", "load", rows[0][3], "get", "TempoSovrapposizione"});
  EXPECT_TRUE(Contains(before.out, "0.7")) << before.out << before.err;

  const SplitRun restore = Run({"set", "GiriCutOff", "2500", "restore", original_point.string()});
  ASSERT_EQ(restore.exit_code, 0) << restore.err;
  EXPECT_TRUE(Contains(restore.err, "verified")) << restore.err;
  const std::string restored = ReadFile(simulator.EepromPath());
  ASSERT_EQ(restored.size(), 256u);
  const SplitRun verify = Run({"verify", original_point.string()});
  EXPECT_EQ(verify.exit_code, 0) << verify.out;
  // Every configuration byte of the catalogue as it was, in the bits the catalogue uses.
  for (const ConfigurationByte& b : CatalogueBytes())
    EXPECT_EQ(restored[static_cast<std::size_t>(b.address)] & b.mask,
              original[static_cast<std::size_t>(b.address)] & b.mask)
        << "address " << b.address;
  EXPECT_EQ(Listed({"--all"})[1][1], "before-restore");  // the newest: verify's connect
}

TEST_F(RestorePointsCliTest, VerifyReportsWhatDiffersAndExitsOne) {
  ASSERT_EQ(Run({"set", "GiriCutOff", "2000", "save", folder + "/a.qcf", "set", "GiriCutOff", "3000"})
                .exit_code, 0);
  const SplitRun verify = Run({"--language", "en", "verify", folder + "/a.qcf"});
  EXPECT_EQ(verify.exit_code, 1);
  EXPECT_TRUE(Contains(verify.out, "(GIRI CUTOFF): file 2000 RPM, controller 3000 RPM\n")) << verify.out;
  EXPECT_TRUE(Contains(verify.err, "1 parameter(s) differ")) << verify.err;
  const SplitRun missing = Run({"verify", folder + "/none.qcf"});
  EXPECT_EQ(missing.exit_code, 1);
}

TEST_F(RestorePointsCliTest, UnwritableFolderDoesNotStopAConnect) {
  const std::string blocked = folder + "/blocked";
  std::ofstream(blocked) << "a file where the folder would go";
  setenv("XDG_DATA_HOME", blocked.c_str(), 1);
  const SplitRun info = Run({"info", "dump"});
  EXPECT_EQ(info.exit_code, 0) << info.err;
  EXPECT_TRUE(Contains(info.out, "controller: kind 8, identification 36/24")) << info.out;
  EXPECT_TRUE(Contains(info.err, "warning: restore points are off: ")) << info.err;
  // Said once, however many actions would have kept one.
  EXPECT_EQ(info.err.find("restore points are off"), info.err.rfind("restore points are off"));
}

TEST_F(RestorePointsCliTest, AllListsEveryControllerWithoutConnecting) {
  ASSERT_EQ(Run({"info"}).exit_code, 0);
  simulator.Stop();
  const auto rows = Listed({"--all"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][2], kIdentification);
}

// The bytes of the catalogue, as a memory file holds them.
std::map<int, unsigned char> Bytes(const std::string& memory) {
  std::map<int, unsigned char> bytes;
  for (const ConfigurationByte& b : CatalogueBytes())
    bytes[b.address] = static_cast<unsigned char>(memory.at(static_cast<std::size_t>(b.address)));
  return bytes;
}

class CutLoadCliTest : public RestorePointsCliTest {
 protected:
  // A controller with the settled factory memory, started with `args`.
  void Restart(std::vector<std::string> args = {}) {
    simulator.Stop();
    ASSERT_TRUE(simulator.WriteSettledMemory());
    args.insert(args.begin(), {"--eeprom", simulator.EepromPath()});
    ASSERT_TRUE(simulator.Start(args));
  }

  // A file that changes the ignition type, so the load's thresholds are rescaled and the
  // controller is given its second to take the new type. Saved from a controller, as files
  // are: its two parameters of byte 223 agree.
  std::string IgnitionFile() {
    const std::string file = folder + "/ignition3.qcf";
    const SplitRun made = Run({"set", "TipoAccensione", "3", "set", "GiriCutOff", "2000", "set",
                               "TempoSovrapposizione", "0.7", "save", file});
    EXPECT_EQ(made.exit_code, 0) << made.err;
    Restart();
    return file;
  }
};

TEST_F(CutLoadCliTest, ALoadCutShortLeavesEveryByteOldOrNewAndSaysHowToGoBack) {
  const std::string file = IgnitionFile();
  Restart();
  const auto old = Bytes(ReadFile(simulator.EepromPath()));
  ASSERT_EQ(Run({"load", file}).exit_code, 0);
  const auto loaded = Bytes(ReadFile(simulator.EepromPath()));
  ASSERT_NE(old, loaded);

  // Pulled a second apart: the write phase takes longer than that (the ignition type's
  // wait alone is a second), so some pull lands inside it whatever the machine's speed.
  int cutInWrites = 0;
  for (int ms = 1000; ms <= 20000; ms += 1000) {
    SCOPED_TRACE("unplugged after " + std::to_string(ms) + " ms");
    Restart({"--no-block-read", "--turnaround", "5", "--unplug-after-ms", std::to_string(ms)});
    const SplitRun load = Run({"load", file});
    simulator.Stop();
    for (const auto& [address, byte] : Bytes(ReadFile(simulator.EepromPath())))
      EXPECT_TRUE(byte == old.at(address) || byte == loaded.at(address))
          << "byte " << address << " is " << int(byte) << ", was " << int(old.at(address)) << ", file "
          << int(loaded.at(address));
    if (load.exit_code == 0) break;  // the load finished before the pull
    EXPECT_EQ(load.exit_code, 1);
    if (!Contains(load.err, "the load stopped")) continue;  // pulled before it began
    ++cutInWrites;
    EXPECT_TRUE(Contains(load.err, "the controller holds part of the file")) << load.err;
    const std::size_t at = load.err.find("vzt905-cli restore ");
    ASSERT_NE(at, std::string::npos) << load.err;
    const std::string point = load.err.substr(at + 19, load.err.find('\n', at) - at - 19);
    EXPECT_TRUE(fs::exists(point)) << point;
    EXPECT_FALSE(Contains(load.err, "impossible to read")) << load.err;
  }
  EXPECT_GE(cutInWrites, 1);
}

TEST_F(CutLoadCliTest, AWriteTheControllerDidNotTakeFailsTheCheck) {
  const std::string file = IgnitionFile();
  Restart({"--ignore-writes", "204"});
  const SplitRun load = Run({"load", file});
  EXPECT_EQ(load.exit_code, 1);
  EXPECT_TRUE(Contains(load.err, "did not take")) << load.err;
  EXPECT_TRUE(Contains(load.err, "(GIRI CUTOFF): file 2000 RPM")) << load.err;
}

TEST_F(CutLoadCliTest, ARestorePointOfAnotherControllerIsRefused) {
  Restart({"--serial", "5"});
  ASSERT_EQ(Run({"info"}).exit_code, 0);
  const auto points = Listed({"--all"});
  ASSERT_EQ(points.size(), 1u);
  const std::string foreign = points[0][3];
  Restart();
  ASSERT_EQ(Run({"set", "GiriCutOff", "2200"}).exit_code, 0);
  const std::string before = ReadFile(simulator.EepromPath());
  const SplitRun restore = Run({"restore", foreign});
  EXPECT_EQ(restore.exit_code, 1);
  EXPECT_TRUE(Contains(restore.err, "was kept from another controller (" + points[0][2] + ")")) << restore.err;
  EXPECT_TRUE(Contains(restore.err, kIdentification)) << restore.err;
  EXPECT_EQ(ReadFile(simulator.EepromPath()), before);
}

TEST_F(CutLoadCliTest, RestoreOnlyTheNamedParameters) {
  ASSERT_EQ(Run({"info"}).exit_code, 0);
  const std::string point = Listed({"--all"}).at(0).at(3);
  const auto old = Bytes(ReadFile(simulator.EepromPath()));
  ASSERT_EQ(Run({"set", "GiriCutOff", "2000", "set", "TempoSovrapposizione", "0.7"}).exit_code, 0);
  const auto changed = Bytes(ReadFile(simulator.EepromPath()));
  const SplitRun restore = Run({"restore", point, "--only", "GiriCutOff"});
  EXPECT_EQ(restore.exit_code, 0) << restore.err;
  EXPECT_TRUE(Contains(restore.err, "verified")) << restore.err;
  const auto now = Bytes(ReadFile(simulator.EepromPath()));
  EXPECT_EQ(now.at(204), old.at(204));
  EXPECT_EQ(now.at(216), changed.at(216));
  for (const auto& [address, byte] : now)
    if (address != 204) {
      EXPECT_EQ(byte, changed.at(address)) << "byte " << address;
    }

  EXPECT_EQ(Run({"restore", point, "--only", "NoSuchThing"}).exit_code, 1);
}

TEST_F(CutLoadCliTest, WithoutARestorePointALoadAsksForTheOption) {
  const std::string file = IgnitionFile();
  const std::string blocked = folder + "/blocked";
  std::ofstream(blocked) << "a file where the folder would go";
  setenv("XDG_DATA_HOME", blocked.c_str(), 1);
  const std::string before = ReadFile(simulator.EepromPath());
  const SplitRun refused = Run({"load", file});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_TRUE(Contains(refused.err, "--without-restore-point")) << refused.err;
  EXPECT_EQ(ReadFile(simulator.EepromPath()), before);
  const SplitRun loaded = Run({"--without-restore-point", "load", file});
  EXPECT_EQ(loaded.exit_code, 0) << loaded.err;
  EXPECT_NE(ReadFile(simulator.EepromPath()), before);
}

}  // namespace
