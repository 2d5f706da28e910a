// A load works the file out in memory, then writes each changed byte once: cut anywhere,
// the controller holds every byte either as before or as the file wants it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>

#include "DataModuleFixture.h"
#include "components/translator/Translator.h"
#include "configfile/Container.h"
#include "configfile/TextBuffer.h"
#include "datamodule/WritePlan.h"
#include "platform/Library.h"

using namespace vzt;
using vzt::test::DataModuleTest;
namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------ the plan, on its own

Cell At(int address) { return Cell{true, address, 0, -1, -1}; }

TEST(WritePlan, EachCellOnceWithItsFinalValueAtItsFirstPlace) {
  const ControllerImage before{{At(163), 0}, {At(204), 78}, {At(223), 59}, {At(216), 100}};
  const ControllerImage after{{At(163), 3}, {At(204), 29}, {At(223), 23}, {At(216), 100}};
  // The ignition type, the rescaled thresholds after its wait, the changeover byte twice,
  // a byte written back unchanged, the threshold again from the file.
  const std::vector<LoadEvent> journal{CellWrite{At(163), 0}, HandlerWait{1000}, CellWrite{At(204), 0},
                                       CellWrite{At(223), 0}, CellWrite{At(216), 0}, HandlerWait{100},
                                       CellWrite{At(223), 0}, CellWrite{At(204), 0}};
  const std::vector<LoadStep> steps = PlanWrites(journal, before, after);
  ASSERT_EQ(steps.size(), 4u);
  const auto write = [&](std::size_t i) { return std::get<PlannedWrite>(steps[i]); };
  EXPECT_EQ(write(0).cell, At(163));
  EXPECT_EQ(write(0).value, 3);
  EXPECT_EQ(std::get<PlannedWait>(steps[1]).ms, 1000u);
  EXPECT_EQ(write(2).cell, At(204));
  EXPECT_EQ(write(2).value, 29);
  EXPECT_EQ(write(3).cell, At(223));
  EXPECT_EQ(write(3).value, 23);  // the last value written wins; the unchanged byte and its wait go
}

TEST(WritePlan, AWaitGoesWithTheWriteItFollowed) {
  struct Case {
    const char* what;
    int ignitionAfter;
    std::size_t steps;
  };
  const Case cases[] = {
      {"ignition type changed: written, then the wait", 3, 3},
      {"ignition type already right: neither", 0, 1},
  };
  for (const Case& c : cases) {
    const ControllerImage before{{At(163), 0}, {At(204), 78}};
    const ControllerImage after{{At(163), c.ignitionAfter}, {At(204), 29}};
    const std::vector<LoadEvent> journal{CellWrite{At(163), 0}, HandlerWait{1000}, CellWrite{At(204), 0}};
    const auto steps = PlanWrites(journal, before, after);
    EXPECT_EQ(steps.size(), c.steps) << c.what;
    EXPECT_EQ(std::holds_alternative<PlannedWait>(steps[steps.size() == 3 ? 1 : 0]), steps.size() == 3) << c.what;
  }
}

// ------------------------------------------------------------ loads on the in-process link

struct NoMessages : MessageSink {
  void ShowMessage(std::u16string_view, std::u16string_view) override {}
};

class StagedLoadTest : public DataModuleTest {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("vzt_staged_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    setenv("TMPDIR", folder.c_str(), 1);
    module->Translator()->SetDllName(ProgramFolder() + "/Dizionario/Languages.dll");
    module->Translator()->LoadLanguageLibrary();
    module->ResetAll();
    Online();
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    fs::remove_all(folder);
  }

  // The defaults' file with some keys given other values.
  fs::path File(const char* name, const std::map<std::string, std::string>& values) {
    module->ResetAll();
    link.open = false;  // the defaults as the program holds them, nothing written
    const fs::path defaults = folder / "defaults.qcf";
    EXPECT_TRUE(module->Save(defaults.string()));
    link.open = true;
    TextBuffer buffer;
    EXPECT_TRUE(decrypt(defaults, buffer));
    std::string text(buffer.Text());
    for (const auto& [key, value] : values) {
      const std::size_t at = text.find("\r\n" + key + "=");
      EXPECT_NE(at, std::string::npos) << key;
      const std::size_t from = at + 2 + key.size() + 1;
      text.replace(from, text.find("\r\n", from) - from, value);
    }
    const fs::path plain = folder / "plain.ini", file = folder / name;
    std::ofstream(plain, std::ios::binary) << text;
    NoMessages quiet;
    EXPECT_TRUE(encrypt(plain, file, quiet));
    return file;
  }

  // Every configuration byte, by address.
  std::map<int, unsigned char> ConfigurationBytes() {
    std::map<int, unsigned char> bytes;
    for (Component* c : module->Components())
      if (auto* item = dynamic_cast<TQorNumber*>(c); item && item->ByAddress && !item->ReadOnly)
        bytes[item->Address] = link.memory[static_cast<std::size_t>(item->Address)];
    return bytes;
  }

  // Fails the controller's writes from the (k+1)-th of the next load on, as a pulled cable.
  void CutAfterWrites(int k) {
    writes = 0;
    link.fail_writes = k == 0;
    link.observer = [this, k](const std::string& call) {
      if (call.rfind("WriteByAddress", 0) == 0 && ++writes == k) {
        link.fail_writes = true;
        link.open = false;
      }
    };
  }

  void Reconnect() {
    link.observer = nullptr;
    link.fail_writes = false;
    link.open = true;
  }

  fs::path folder;
  int writes = 0;
};

// An old configuration and a new one that differ in the bytes the handlers tie together:
// the ignition type rescales the thresholds, the changeover mode rewrites byte 223.
const std::map<std::string, std::string> kOld{{"TIPO ACCENSIONE", "0"}, {"GIRI CUTOFF", "2500"},
                                             {"TIPO CAMBIO", "1"}, {"RIFERIMENTO GIRI CAMBIO", "2200"}};
const std::map<std::string, std::string> kNew{{"TIPO ACCENSIONE", "3"},          {"GIRI CUTOFF", "2000"},
                                             {"TIPO CAMBIO", "0"},              {"RIFERIMENTO GIRI CAMBIO", "2500"},
                                             {"TEMPO DI SOVRAPPOSIZIONE", "0.6"}, {"MASSIMA APERTURA ATTUATORE", "200"}};

TEST_F(StagedLoadTest, ACompleteLoadWritesEachChangedByteOnce) {
  const fs::path old = File("old.qcf", kOld), fresh = File("new.qcf", kNew);
  ASSERT_TRUE(module->Load(old.string()));
  link.calls.clear();
  waits.clear();
  ASSERT_TRUE(module->Load(fresh.string())) << (host.messages.empty() ? "" : "a message");
  std::map<std::string, int> perAddress;
  for (const std::string& call : link.calls)
    if (call.rfind("WriteByAddress", 0) == 0) ++perAddress[call.substr(0, call.rfind(' '))];
  ASSERT_FALSE(perAddress.empty());
  for (const auto& [write, count] : perAddress) EXPECT_EQ(count, 1) << write;
  EXPECT_EQ(link.memory[163] & 0x07, 3);
  EXPECT_EQ(link.memory[204], 29);  // 2000 RPM at the constant of ignition type 3
  EXPECT_EQ(link.memory[223], 23);  // 2500 RPM at 58500
  // The ignition type changed, so its wait came; so did the actuator's.
  EXPECT_NE(std::find(waits.begin(), waits.end(), 1000u), waits.end());
  EXPECT_EQ(module->LastLoad().parameters, module->LastLoad().parametersWritten);

  // Loaded again: the controller holds it all, nothing is written and nothing waited for.
  link.calls.clear();
  waits.clear();
  ASSERT_TRUE(module->Load(fresh.string()));
  EXPECT_EQ(link.Count("WriteByAddress"), 0);
  EXPECT_TRUE(waits.empty());
}

TEST_F(StagedLoadTest, CutAfterAnyWriteEveryByteIsOldOrNewAndTheReportSaysHowFar) {
  const fs::path old = File("old.qcf", kOld), fresh = File("new.qcf", kNew);
  ASSERT_TRUE(module->Load(old.string()));
  const auto before = ConfigurationBytes();
  const auto memoryBefore = link.memory;
  ASSERT_TRUE(module->Load(fresh.string()));
  const auto after = ConfigurationBytes();
  int total = 0;
  for (const auto& [address, byte] : after) total += byte != before.at(address) ? 1 : 0;
  ASSERT_GT(total, 3);

  for (int k = 0; k < total; ++k) {
    SCOPED_TRACE("cut after write " + std::to_string(k));
    link.memory = memoryBefore;
    host.messages.clear();
    CutAfterWrites(k);
    EXPECT_FALSE(module->Load(fresh.string()));
    const LoadOutcome outcome = module->LastLoad();
    Reconnect();
    int newBytes = 0;
    for (const auto& [address, byte] : ConfigurationBytes()) {
      EXPECT_TRUE(byte == before.at(address) || byte == after.at(address))
          << "byte " << address << " is " << int(byte) << ", was " << int(before.at(address)) << ", file "
          << int(after.at(address));
      newBytes += byte != before.at(address) ? 1 : 0;
    }
    EXPECT_EQ(newBytes, k);
    EXPECT_EQ(outcome.stop, LoadOutcome::Stop::WriteFailed);
    EXPECT_FALSE(outcome.failedParameter.empty());
    EXPECT_LT(outcome.parametersWritten, outcome.parameters);
    EXPECT_EQ(outcome.parametersWritten == 0, k == 0);
    for (const auto& m : host.messages) EXPECT_EQ(m.text.find(u"impossible to read"), std::u16string::npos);
    // The program shows what the controller holds, as far as it is known.
    EXPECT_EQ(N("GiriCutOff").RawValue(), link.memory[204]);
  }
}

TEST_F(StagedLoadTest, AControllerThatCannotBeReadFirstGetsNothingWritten) {
  const fs::path fresh = File("new.qcf", kNew);
  link.fail_reads = true;
  link.calls.clear();
  EXPECT_FALSE(module->Load(fresh.string()));
  EXPECT_EQ(link.Count("WriteByAddress"), 0);
  EXPECT_EQ(module->LastLoad().stop, LoadOutcome::Stop::ControllerUnreadable);
  EXPECT_FALSE(module->LastLoad().failedParameter.empty());
}

TEST_F(StagedLoadTest, OnlyTheNamedParametersAreLoadedTheOthersKeepTheController) {
  const fs::path old = File("old.qcf", kOld), fresh = File("new.qcf", kNew);
  ASSERT_TRUE(module->Load(old.string()));
  const auto before = ConfigurationBytes();
  const int cutOff = N("GiriCutOff").GetInt();
  LoadOptions only;
  only.only = {"TempoSovrapposizione"};
  ASSERT_TRUE(module->Load(fresh.string(), only));
  for (const auto& [address, byte] : ConfigurationBytes())
    if (address != 216) {
      EXPECT_EQ(byte, before.at(address)) << "byte " << address;
    }
  EXPECT_NE(link.memory[216], before.at(216));
  EXPECT_DOUBLE_EQ(N("TempoSovrapposizione").GetDouble(), 0.6);
  EXPECT_EQ(N("GiriCutOff").GetInt(), cutOff);  // still the controller's, not a default
}

}  // namespace
