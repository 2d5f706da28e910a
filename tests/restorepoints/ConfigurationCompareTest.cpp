/*
 * Tests how configuration values held by the controller, by the data module and by saved files are
 * compared parameter by parameter. Each test starts from a connected module whose simulated link
 * memory holds every parameter's default. Test files are made by saving the module and then
 * rewriting one key's value in the decrypted text before encrypting it again. Differences takes
 * two value getters per TQorNumber, so the same code compares file against file, held values
 * against a file or, through VerifyAgainstController, a loaded file against what the controller
 * kept. The other tests cover how values read as text: list entries, flag bits, choices found by
 * their text and the controller's description.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>

#include "components/comm/QorConnection.h"
#include "components/translator/Translator.h"
#include "configfile/Container.h"
#include "datamodule/DataModuleFixture.h"
#include "platform/Library.h"
#include "restorepoints/LoadVerification.h"
#include "datamodule/ParameterWords.h"

using namespace vzt;
namespace fs = std::filesystem;

namespace {

// A MessageSink that drops every message, so encrypt can run without showing anything.
struct Quiet : MessageSink {
  void ShowMessage(std::u16string_view, std::u16string_view) override {}
};

class ConfigurationCompareTest : public vzt::test::DataModuleTest {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("vzt_cmp_" + std::to_string(getpid()));
    fs::create_directories(folder);
    // TMPDIR points into the test's folder, so any temporary file made through it lands there and
    // is removed with the folder in TearDown.
    setenv("TMPDIR", folder.string().c_str(), 1);
    // The language library must be loaded before captions, list entries and check-box texts can be
    // looked up.
    module->Translator()->SetDllName(ProgramFolder() + "/Dizionario/Languages.dll");
    module->Translator()->LoadLanguageLibrary();
    // The memory is filled before connecting, so the connect reads these defaults back into the
    // module.
    FactoryMemory();
    module->QorConnection()->AttachLink(&link);
    ASSERT_EQ(module->Connect(4, 0), kConnectDone);
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    fs::remove_all(folder);
  }

  // The controller's memory holding every parameter's default.
  void FactoryMemory() {
    // ResetAll first puts every component at its default, so RawValue below yields that default.
    module->ResetAll();
    for (Component* c : module->Components()) {
      auto* item = dynamic_cast<TQorNumber*>(c);
      if (!item || !item->ByAddress) continue;
      auto& byte = link.memory[static_cast<std::size_t>(item->Address)];
      // Several parameters can share one byte, each owning the bits of its DataMask, and only
      // those bits are replaced. For example, byte 0xA3 with mask 0x0F and raw value 0x05 gives
      // (0xA3 & 0xF0) | 0x05 = 0xA5.
      byte = static_cast<unsigned char>((byte & ~item->DataMask()) | (item->RawValue() & item->DataMask()));
    }
  }

  fs::path Saved(const char* name) {
    const fs::path file = folder / name;
    EXPECT_TRUE(module->Save(file.string()));
    return file;
  }

  // The saved file with one line's value replaced.
  fs::path Edited(const fs::path& file, const std::string& key, const std::string& value) {
    TextBuffer buffer;
    EXPECT_TRUE(decrypt(file, buffer));
    std::string text(buffer.Text());
    // The key must follow a CR LF, so it is never matched inside another line's value. It also
    // means the text's first line cannot be edited this way.
    const auto at = text.find("\r\n" + key + "=");
    EXPECT_NE(at, std::string::npos) << key;
    // begin skips the CR LF (2), the key and the '=' (1). For "GIRI CUTOFF", 11 characters long,
    // the value starts 14 past at.
    const auto begin = at + 3 + key.size();
    // The replaced span stops at the next CR LF, so the line ending stays in place.
    text.replace(begin, text.find("\r\n", begin) - begin, value);
    // The plain file is overwritten on every call. The output puts "edited-" before the original
    // name, so an edited copy never replaces the file it came from.
    const fs::path plain = folder / "plain", out = folder / ("edited-" + file.filename().string());
    std::ofstream(plain, std::ios::binary) << text;
    Quiet quiet;
    EXPECT_TRUE(encrypt(plain, out, quiet));
    return out;
  }

  std::u16string Text(int id) { return module->Translator()->GetString(id, 0); }

  fs::path folder;
};

TEST_F(ConfigurationCompareTest, LoadThatTookHasNoDifferences) {
  const fs::path file = Saved("a.qcf");
  ASSERT_TRUE(module->Load(file.string()));
  // The file is saved and loaded unchanged, so the verification must both run and report Took.
  const auto verification = VerifyAgainstController(*module, file);
  EXPECT_TRUE(verification.compared) << verification.error;
  EXPECT_TRUE(verification.Took());
}

TEST_F(ConfigurationCompareTest, ValueTheControllerChangedIsReportedWithCaptionAndUnit) {
  const fs::path file = Edited(Saved("a.qcf"), "GIRI CUTOFF", "2000");
  // A controller that keeps this byte at 39 or below: 3000 RPM or more.
  link.observer = [this](const std::string& call) {
    // The check with rfind at position 0 is a prefix test: it catches any write to address 204,
    // whatever value follows. Clamping after the write leaves the controller holding a value other
    // than the file's.
    if (call.rfind("WriteByAddress 0 204 ", 0) == 0 && link.memory[204] > 39) link.memory[204] = 39;
  };
  ASSERT_TRUE(module->Load(file.string()));
  // The observer is removed before the verification reads back, so only the load's writes are
  // clamped.
  link.observer = nullptr;
  const auto verification = VerifyAgainstController(*module, file);
  ASSERT_TRUE(verification.compared) << verification.error;
  ASSERT_EQ(verification.differences.size(), 1u);
  const auto& d = verification.differences[0];
  EXPECT_EQ(d.name, "GiriCutOff");
  EXPECT_EQ(d.key, "GIRI CUTOFF");
  EXPECT_EQ(d.caption, Text(82));
  // a is the file's text and b what the controller kept, with the unit reported separately.
  EXPECT_EQ(d.a, "2000");
  EXPECT_EQ(d.b, "3000");
  EXPECT_EQ(d.unit, "RPM");
}

TEST_F(ConfigurationCompareTest, UnreadableFileIsNotCompared) {
  std::ofstream(folder / "junk.qcf") << "no container";
  // A file that is not a container is not compared at all, and the error names the file.
  const auto verification = VerifyAgainstController(*module, folder / "junk.qcf");
  EXPECT_FALSE(verification.compared);
  EXPECT_NE(verification.error.find("junk.qcf"), std::string::npos);
  EXPECT_FALSE(verification.Took());
}

// key and value go into the edited file, while name and a describe the single expected difference.
// A null name means no difference is expected.
struct FileCase {
  const char* key;
  const char* value;
  const char* name;  // the parameter reported
  const char* a;
};

class TwoFilesTest : public ConfigurationCompareTest, public ::testing::WithParamInterface<FileCase> {};

// Two files compare by the bytes their values load into: a different text for the same
// byte is no difference; a missing key or a text that is not a number is.
TEST_P(TwoFilesTest, DiffersByTheBytesTheValuesLoadInto) {
  // The base is the configuration just saved from the module; the edited copy differs from it only
  // in one key's text.
  const fs::path base = Saved("base.qcf");
  const fs::path other = Edited(base, GetParam().key, GetParam().value);
  std::string error;
  // Both opens share one error string, which only matters for the message if either of them fails.
  auto a = ConfigurationFile::Open(other, error);
  auto b = ConfigurationFile::Open(base, error);
  ASSERT_TRUE(a && b) << error;
  // Each getter reads one side's value for an item from its own file's settings: a is the edited
  // file, b the base.
  const auto differences = Differences(
      *module, [&](TQorNumber& item) { return FileValue(item, a->Ini()); },
      [&](TQorNumber& item) { return FileValue(item, b->Ini()); });
  if (!GetParam().name) {
    EXPECT_TRUE(differences.empty());
    return;
  }
  ASSERT_EQ(differences.size(), 1u);
  EXPECT_EQ(differences[0].name, GetParam().name);
  EXPECT_EQ(differences[0].a, GetParam().a);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoFilesTest,
    ::testing::Values(FileCase{"GIRI CUTOFF", "2000", "GiriCutOff", "2000"},
                      FileCase{"GIRI CUTOFF", "1505", nullptr, nullptr},  // still byte 78
                      FileCase{"TEMPO DI SOVRAPPOSIZIONE", "abc", "TempoSovrapposizione", "abc"},
                      FileCase{"NUMERO DI PASSI AL PRIMO MAGRO POWER", "7", "NPassiPrimoMagroPower", "7"}));

TEST_F(ConfigurationCompareTest, HeldValuesAgainstAFileAndAsText) {
  const fs::path file = Edited(Saved("a.qcf"), "TEMPO DI SOVRAPPOSIZIONE", "0.6");
  std::string error;
  auto opened = ConfigurationFile::Open(file, error);
  ASSERT_TRUE(opened) << error;
  const auto differences =
      Differences(*module, HeldValue, [&](TQorNumber& item) { return FileValue(item, opened->Ini()); });
  ASSERT_EQ(differences.size(), 1u);
  const std::string text = DifferencesAsText(differences, "now", "file");
  // The header is checked as a prefix. The two labels passed in name the value columns, which sit
  // between key and unit.
  EXPECT_EQ(text.rfind("parameter\tkey\tnow\tfile\tunit\n", 0), 0u) << text;
  // Each row is tab separated and ends in a newline. The held 0.4 stands against the file's 0.6,
  // with the unit s.
  EXPECT_NE(text.find("\tTEMPO DI SOVRAPPOSIZIONE\t0.4\t0.6\ts\n"), std::string::npos) << text;
}

struct WordsCase {
  int language;
  const char* key;
  const char* value;
  const char* name;
  const char* a;  // the edited file's side
  const char* b;  // the factory file's side
};

class WordsTest : public ConfigurationCompareTest, public ::testing::WithParamInterface<WordsCase> {};

// A list's value shows its entry, a flag byte each changed bit by its check box's caption,
// in the interface language; a bit with no box by its number.
TEST_P(WordsTest, DifferencesSayWhatTheWindowShows) {
  // The interface language changes how entries and check boxes read, so each case sets it before
  // saving.
  module->Translator()->SetLanguage(GetParam().language);
  const fs::path base = Saved("base.qcf");
  const fs::path other = Edited(base, GetParam().key, GetParam().value);
  std::string error;
  auto a = ConfigurationFile::Open(other, error);
  auto b = ConfigurationFile::Open(base, error);
  ASSERT_TRUE(a && b) << error;
  const auto differences = Differences(
      *module, [&](TQorNumber& item) { return FileValue(item, a->Ini()); },
      [&](TQorNumber& item) { return FileValue(item, b->Ini()); });
  ASSERT_EQ(differences.size(), 1u);
  EXPECT_EQ(differences[0].name, GetParam().name);
  EXPECT_EQ(differences[0].a, GetParam().a);
  // b is the factory side, so it shows the default entry or the bit states before the edit.
  EXPECT_EQ(differences[0].b, GetParam().b);
  const std::string text = DifferencesAsText(differences, "A", "B");
  // The same texts must appear in the tab-separated form, with side a before side b.
  EXPECT_NE(text.find(std::string("\t") + GetParam().a + "\t" + GetParam().b + "\t"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordsTest,
    ::testing::Values(
        WordsCase{0, "TIPO CAMBIO", "2", "TipoCambio", "2 (Partenza a Gas)", "1 (Accelerazione)"},
        WordsCase{1, "TIPO CAMBIO", "0", "TipoCambio", "0 (Deceleration)", "1 (Acceleration)"},
        WordsCase{0, "FLAG DI CONFIGURAZIONE", "37", "FlagConfigurazione",
                  "Abilita Affondata: attivo, CutOff: attivo", "Abilita Affondata: disattivo, CutOff: disattivo"},
        WordsCase{2, "FLAG DI CONFIGURAZIONE", "40", "FlagConfigurazione",
                  "Ustaw stałą pozycję domyślną: wł.", "Ustaw stałą pozycję domyślną: wył."},
        WordsCase{1, "FLAG DI CONFIGURAZIONE", "48", "FlagConfigurazione", "bit 4: on", "bit 4: off"},
        WordsCase{0, "FLAG CONFIGURAZIONE 2", "8", "FlagConfigurazione2", "Guida Economica: attivo",
                  "Guida Economica: disattivo"}));

// A list's entry is found by its text in any case and any language; nothing else is.
TEST_F(ConfigurationCompareTest, ChoiceByItsTextInAnyLanguage) {
  struct Case {
    const char* parameter;
    const char* text;
    std::optional<int> entry;
  };
  // Matching ignores case and surrounding spaces and accepts any language's text for an entry. A
  // shortened text, an empty text or a parameter without a list finds nothing.
  const Case cases[] = {
      {"TipoCambio", "partenza a GAS", 2},
      {"TipoCambio", "  Acceleration ", 1},
      {"TipoCambio", "START NA GAZIE", 2},
      {"TipoCambio", "PRZY ZWALNIANIU", 0},
      {"TipoSondaLambda", "0÷5 VOLT TIPO A", 1},
      {"TipoCambio", "Accelerazion", std::nullopt},
      {"TipoCambio", "", std::nullopt},
      {"TempoSovrapposizione", "Accelerazione", std::nullopt},  // no list
  };
  module->Translator()->SetLanguage(1);
  for (const Case& c : cases) {
    EXPECT_EQ(ChoiceByText(module->Translator(), c.parameter, c.text), c.entry) << c.text;
    // After each lookup the interface language must still be the one set before the loop.
    EXPECT_EQ(module->Translator()->Language(), 1) << "the interface language stays";
  }
  // An offered choice is a whole number among the list's entries; 3, 1.5 and -1 are not.
  EXPECT_TRUE(IsOfferedChoice("TipoCambio", 2));
  EXPECT_FALSE(IsOfferedChoice("TipoCambio", 3));
  EXPECT_FALSE(IsOfferedChoice("TipoCambio", 1.5));
  EXPECT_FALSE(IsOfferedChoice("TipoCambio", -1));
}

TEST_F(ConfigurationCompareTest, ControllerByKindPairAndSerial) {
  module->Translator()->SetLanguage(1);
  // Two records of different layout must read as the same kind and identification; only their
  // serials differ.
  const unsigned char first[16] = {8, 36, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0x02, 0x03};
  const unsigned char later[16] = {8, 3, 0, 0, 36, 24};
  EXPECT_EQ(ControllerDescription(module->Translator(), first), "kind 8, identification 36/24, serial 66051");
  EXPECT_EQ(ControllerDescription(module->Translator(), later), "kind 8, identification 36/24, serial 0");
  // A null translator with a three-byte record gives an empty description.
  EXPECT_EQ(ControllerDescription(nullptr, std::span(first, 3)), "");
}

}  // namespace
