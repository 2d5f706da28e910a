// A saved configuration loads back into the very bytes it was saved from.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "DataModuleFixture.h"
#include "components/data/FileValue.h"
#include "components/storage/MemIniData.h"
#include "components/translator/Translator.h"
#include "configfile/Container.h"
#include "datamodule/OwnFileKeys.h"
#include "platform/Library.h"

using namespace vzt;
using vzt::test::DataModuleTest;
namespace fs = std::filesystem;

namespace {

class ExactSaveTest : public DataModuleTest {
 protected:
  void SetUp() override {
    // A save writes its work file key by key, each write flushed to disk: memory-backed
    // storage keeps hundreds of saves quick.
    const fs::path shm = "/dev/shm";
    folder = (fs::is_directory(shm) ? shm : fs::temp_directory_path()) /
             ("vzt_exact_" + std::to_string(getpid()));
    fs::create_directories(folder);
    setenv("TMPDIR", folder.string().c_str(), 1);
    module->Translator()->SetDllName(ProgramFolder() + "/Dizionario/Languages.dll");
    module->Translator()->LoadLanguageLibrary();
    module->ResetAll();
    Online();
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    fs::remove_all(folder);
  }

  std::vector<TQorNumber*> Parameters() {
    std::vector<TQorNumber*> all;
    for (Component* c : module->Components())
      if (auto* n = dynamic_cast<TQorNumber*>(c); n && n->ByAddress && !n->ReadOnly) all.push_back(n);
    return all;
  }

  static bool HasNoUserValue(TQorNumber& item) {
    const double user = item.GetDouble();
    return user == kNotInTable || user == kZeroDenominator;
  }

  void ReadAll() {
    for (TQorNumber* item : Parameters()) item->Load();
  }

  // Every parameter's bits take `value`, except where that byte has no user value for it
  // (no file can hold it): those keep their default's bits.
  void FillEveryParameterWith(int value) {
    for (TQorNumber* item : Parameters()) {
      auto& byte = link.memory[static_cast<std::size_t>(item->Address)];
      byte = static_cast<unsigned char>((byte & ~item->DataMask()) | (value & item->DataMask()));
    }
    for (int round = 0; round < 3; ++round) {  // a scale read from another item may change
      ReadAll();
      for (TQorNumber* item : Parameters()) {
        if (!HasNoUserValue(*item)) continue;
        const int fallback = item->ConvertValueToEcu(item->DefaultValue, nullptr) & item->DataMask();
        auto& byte = link.memory[static_cast<std::size_t>(item->Address)];
        byte = static_cast<unsigned char>((byte & ~item->DataMask()) | fallback);
      }
    }
    ReadAll();
  }

  std::string Decrypted(const fs::path& file) {
    TextBuffer buffer;
    EXPECT_TRUE(decrypt(file, buffer));
    return std::string(buffer.Text());
  }

  fs::path folder;
};

// Saves every byte value 0..255 of every parameter and loads it over a scrambled memory:
// each parameter's bits must come back. The rules between parameters rewrite bytes while
// loading (the ignition type rescales the thresholds, the changeover mode writes the
// changeover byte), but the thresholds and the changeover speed are written after them
// from the file, so none of the saved bytes is lost on purpose.
TEST_F(ExactSaveTest, EveryByteOfEveryParameterSurvivesSaveThenLoad) {
  const std::set<std::string> rewrittenOnPurpose = {};
  std::map<std::string, int> lost;  // parameter -> how many byte values did not survive
  const fs::path file = folder / "all.qcf";
  for (int value = 0; value < 256; ++value) {
    FillEveryParameterWith(value);
    const auto saved = link.memory;
    ASSERT_TRUE(module->Save(file.string())) << value;
    for (TQorNumber* item : Parameters()) link.memory[static_cast<std::size_t>(item->Address)] ^= 0xFF;
    ASSERT_TRUE(module->Load(file.string())) << value;
    for (TQorNumber* item : Parameters()) {
      const auto at = static_cast<std::size_t>(item->Address);
      if ((link.memory[at] & item->DataMask()) != (saved[at] & item->DataMask()))
        ++lost[item->Name()];
    }
  }
  std::set<std::string> lostNames;
  for (const auto& [name, count] : lost) lostNames.insert(name);
  EXPECT_EQ(lostNames, rewrittenOnPurpose);
}

struct FileTextCase {
  const char* parameter;
  int byte;
  const char* text;  // the value as the file holds it
};

class FileTextTest : public ExactSaveTest, public ::testing::WithParamInterface<FileTextCase> {};

// A value the windows would write rounded keeps its rounded text when that loads back into
// the same byte, and becomes the shortest text that does otherwise.
TEST_P(FileTextTest, FileHoldsTheShortestTextThatLoadsBackIntoTheByte) {
  TQorNumber& item = N(GetParam().parameter);
  link.memory[static_cast<std::size_t>(item.Address)] = static_cast<unsigned char>(GetParam().byte);
  ReadAll();
  const fs::path file = folder / "one.qcf";
  ASSERT_TRUE(module->Save(file.string()));
  const std::string line = "\r\n" + item.FileKeyName + "=" + GetParam().text + "\r\n";
  EXPECT_NE(Decrypted(file).find(line), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Values, FileTextTest,
                         ::testing::Values(FileTextCase{"TPSPerAffondata", 3, "0.06"},
                                           FileTextCase{"TPSPerAffondata", 0, "0"},
                                           FileTextCase{"TPSPerAffondata", 255, "5"},
                                           FileTextCase{"TempoSovrapposizione", 101, "0.4"},
                                           FileTextCase{"TempoSovrapposizione", 102, "0.404"},
                                           FileTextCase{"GiriCutOff", 36, "3250"},
                                           FileTextCase{"GiriCutOff", 59, "2000"}));

TEST_F(ExactSaveTest, ConvertsBackComparesOnlyTheItemsBits) {
  TQorNumber& item = N("TPSPerAffondata");
  EXPECT_TRUE(ConvertsBackTo(item, 0.06, 3));
  EXPECT_FALSE(ConvertsBackTo(item, 0.1, 3));
  EXPECT_TRUE(ConvertsBackTo(item, 0.06, 0x103));  // a bit beyond the byte is not the item's
  EXPECT_DOUBLE_EQ(FileValueOf(item, 3), 0.06);
}

TEST_F(ExactSaveTest, ValueWithoutUserUnitsIsWrittenAsToday) {
  TQorNumber& item = N("GiriSbananata");
  link.memory[static_cast<std::size_t>(item.Address)] = 0;
  ReadAll();
  ASSERT_TRUE(HasNoUserValue(item));
  EXPECT_EQ(FileValueOf(item, 0), item.GetDouble());
}

}  // namespace
