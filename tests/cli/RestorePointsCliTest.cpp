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

#include "../ecusim/ProgramRun.h"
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
  EXPECT_TRUE(Contains(info.out, "identification: 08 24 18")) << info.out;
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

}  // namespace
