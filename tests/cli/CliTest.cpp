// vzt905-cli run as a program, offline and against the simulator.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ecusim/ProgramRun.h"
#include "SplitRun.h"
#include "components/storage/QorRegistryData.h"
#include "ecusim/SimulatorProcess.h"
#include "platform/Library.h"

using namespace vzt;
using vzt::test::ErrorSink;
using vzt::test::ProgramRun;
using vzt::test::RunSplit;
using vzt::test::RunToEnd;
using vzt::test::SplitRun;

namespace {

// The time limit handed to every run of the tool, in milliseconds.
constexpr int kTimeoutMs = 60000;

// Runs the tool in ProgramFolder() and gives its exit status with one combined output text; tests
// that must tell standard output from standard error use CliSplit.
ProgramRun Cli(std::vector<std::string> args) {
  args.insert(args.begin(), ProgramFolder() + "/vzt905-cli");
  return RunToEnd(args, kTimeoutMs);
}

// The same, with standard output and standard error apart.
SplitRun CliSplit(std::vector<std::string> args, ErrorSink sink = ErrorSink::Pipe, int columns = 80) {
  args.insert(args.begin(), ProgramFolder() + "/vzt905-cli");
  // sink decides whether standard error is a pipe or looks like a terminal, and columns is the
  // width the progress tests measure lines against.
  return RunSplit(args, sink, kTimeoutMs, columns);
}

// Splits on line ends without a trailing empty line: "a\nb\n" and "a\nb" both give {"a", "b"}, and
// "" gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// A null value unsets its variable, so each call states all three; the language cases below expect
// LC_ALL to outrank LC_MESSAGES, and LC_MESSAGES to outrank LANG.
void SetLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  const std::pair<const char*, const char*> variables[] = {
      {"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}};
  for (const auto& [name, value] : variables) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
}

// Lines are split as in Lines; an empty prefix counts every line, so CountLines("a\nb\n") is 2.
int CountLines(const std::string& text, const std::string& prefix = "") {
  int n = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return n;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a new folder, removed again in TearDown, for the files it saves and for the
    // tool's settings.
    folder = SimulatorProcess::MakeTemporaryFolder();
    // A configuration folder of its own, so that no stored language is read, and English
    // messages over the C locale's numbers, whatever the machine's locale.
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);  // restore points stay in the test's folder
    SetLocale(nullptr, "en_US.UTF-8", "C");
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(folder);
  }
  std::string Path(const std::string& name) const { return folder + "/" + name; }

  std::string folder;
};

TEST_F(CliTest, UsageMistakesRunNothing) {
  // Each case is either a mistake in the command line, exiting 2, or a help request, exiting 0.
  struct Case {
    std::vector<std::string> args;
    int exit;
  };
  // In order: no command, an unknown one, set without a value, an unknown format, a count of 0,
  // --device without a path, and an extra argument to get.
  const Case cases[] = {
      {{}, 2},
      {{"bogus"}, 2},
      {{"--offline", "set", "GiriCutOff"}, 2},
      {{"--offline", "dump", "--format", "xml"}, 2},
      {{"--offline", "live", "--count", "0"}, 2},
      {{"--device"}, 2},
      {{"--offline", "get", "GiriCutOff", "bogus"}, 2},
      {{"--help"}, 0},
      {{"--offline", "info", "--help"}, 0},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Cli(c.args);
    EXPECT_EQ(run.exit_code, c.exit) << run.output;
    // A mistake is said in two lines, not drowned in the whole usage.
    if (c.exit == 0) {
      EXPECT_TRUE(Contains(run.output, "usage: vzt905-cli")) << run.output;
    } else {
      // Two lines: the mistake and where the help is.
      EXPECT_EQ(Lines(run.output).size(), 2u) << run.output;
    }
  }
  // get takes one name, so the second name is read as the next command and refused as not being
  // one.
  const ProgramRun extra = Cli({"--offline", "get", "GiriCutOff", "TipoCambio"});
  EXPECT_EQ(extra.output, "vzt905-cli: get takes 1 argument(s): TipoCambio is not a command\n"
                          "vzt905-cli --help lists the commands and options\n");
}

// A file that cannot be loaded says why first, naming it; the general sentence follows.
TEST_F(CliTest, LoadOfAMissingFileSaysTheCauseFirst) {
  const ProgramRun run = Cli({"--offline", "load", Path("missing.vmx")});
  EXPECT_EQ(run.exit_code, 1) << run.output;
  const auto cause = run.output.find(Path("missing.vmx") + ": the file does not exist\n");
  const auto general = run.output.find("could not be written or read");
  ASSERT_NE(cause, std::string::npos) << run.output;
  ASSERT_NE(general, std::string::npos) << run.output;
  EXPECT_LT(cause, general) << run.output;
}

// A list's parameter takes an entry's text in any case and language; a number none of its
// entries offers is refused unless --raw; `get` keeps printing the number for scripts.
TEST_F(CliTest, SetTakesAListEntryByItsText) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* says;
  };
  // Entry text is matched whatever its case and language: "partenza a GAS" gives 2 and "PRZY
  // ZWALNIANIU" gives 0, both shown with the English entry, and the parameter name is found with a
  // space and in lower case too. A number no entry offers is refused with the entries listed,
  // unless --raw stores it bare; get prints only the number.
  const Case cases[] = {
      {{"set", "TipoCambio", "partenza a GAS", "get", "TipoCambio"}, 0, "TipoCambio = 2 (Start on Gas)\n2\n"},
      {{"set", "tipo cambio", "PRZY ZWALNIANIU"}, 0, "TipoCambio = 0 (Deceleration)\n"},
      {{"set", "TipoCambio", "5"}, 1,
       "error: TipoCambio: 5 is none of its list's entries (0 (Deceleration), 1 (Acceleration), 2 (Start on Gas))"},
      {{"set", "TipoCambio", "1.5"}, 1, "is none of its list's entries"},
      {{"set", "TipoCambio", "Fast"}, 1, "error: Fast is not a number"},
      {{"--raw", "set", "TipoCambio", "3", "get", "TipoCambio"}, 0, "TipoCambio = 3\n3\n"},
      {{"set", "FlagConfigurazione", "37"}, 0, "FlagConfigurazione = 37 (Enable Full Throttle, Cut-Off)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Every case runs offline, so none needs a controller.
    args.insert(args.begin(), "--offline");
    const ProgramRun run = Cli(args);
    EXPECT_EQ(run.exit_code, c.exit) << run.output;
    EXPECT_TRUE(Contains(run.output, c.says)) << run.output;
  }
}

// diff and dump show lists and flag bytes in words; the ini form keeps the numbers.
TEST_F(CliTest, DiffAndDumpSayListsAndCheckBoxesInWords) {
  // a.qcf keeps the program's own values, while b.qcf changes a list and a flag byte.
  ASSERT_EQ(Cli({"--offline", "save", Path("a.qcf")}).exit_code, 0);
  ASSERT_EQ(Cli({"--offline", "set", "TipoCambio", "0", "set", "FlagConfigurazione", "36", "save", Path("b.qcf")}).exit_code,
            0);
  const ProgramRun diff = Cli({"diff", Path("a.qcf"), Path("b.qcf")});
  ASSERT_EQ(diff.exit_code, 0) << diff.output;
  // A list shows the number and its entry on both sides of the arrow, with the file key in
  // parentheses.
  EXPECT_TRUE(Contains(diff.output, "TipoCambio (TIPO CAMBIO): 1 (Acceleration) -> 0 (Deceleration)\n")) << diff.output;
  // A flag byte shows the changed bit by its name, going from off to on.
  EXPECT_TRUE(Contains(diff.output, "FlagConfigurazione (FLAG DI CONFIGURAZIONE): Cut-Off: off -> Cut-Off: on\n"))
      << diff.output;

  // With --language it the entries are the Italian ones.
  const ProgramRun dump = Cli({"--offline", "--language", "it", "dump"});
  EXPECT_TRUE(Contains(dump.output, "1 (Accelerazione)\n")) << dump.output;
  EXPECT_TRUE(Contains(dump.output, "32 (-)\n")) << dump.output;
  const ProgramRun ini = Cli({"--offline", "dump", "--format", "ini"});
  // The ini form keeps the bare number, with the file's CRLF line ends.
  EXPECT_TRUE(Contains(ini.output, "TIPO CAMBIO=1\r\n")) << ini.output;
}

TEST_F(CliTest, OfflineEditsStayInTheProgram) {
  // The name lookup takes "giri cutoff", in lower case with a space, for GiriCutOff; set echoes
  // the name and value, and get the value alone.
  ProgramRun run = Cli({"--offline", "set", "GiriCutOff", "2000", "get", "giri cutoff"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "GiriCutOff = 2000 RPM\n2000 RPM\n")) << run.output;

  // A value that is not a number, an unknown parameter and an unknown name to read each exit 1
  // with an error line.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--offline", "set", "GiriCutOff", "fast"},
        std::vector<std::string>{"--offline", "set", "NoSuchThing", "1"},
        std::vector<std::string>{"--offline", "get", "NoSuchThing"}}) {
    run = Cli(bad);
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "error: ")) << run.output;
  }
}

// The probe-disconnected time is written as its two bytes and read back from them.
TEST_F(CliTest, DisconnectedTimeIsKeptInPeriodsAndTicks) {
  struct Case {
    const char* typed;
    const char* periods;
    const char* ticks;
    const char* shown;
  };
  // Each case gives what is typed, then what get shows for NRipetizioniTri, NVolteTri and
  // TempoSondaSconnessa. A comma is taken as the decimal point, 605 is clamped to 599.04 and -3 to
  // 0.
  const Case cases[] = {
      {"12,24", "3 s", "100 s", "12.24 s"}, {"6", "2 s", "44 s", "6 s"},     {"128", "25 s", "0 s", "128 s"},
      {"605", "117 s", "0 s", "599.04 s"},  {"0.015", "0 s", "0 s", "0 s"}, {"-3", "0 s", "0 s", "0 s"},
  };
  for (const Case& c : cases) {
    // One run sets the value, then reads back both bytes and the value itself by a name in lower
    // case.
    const ProgramRun run = Cli({"--offline", "set", "TempoSondaSconnessa", c.typed, "get", "NRipetizioniTri", "get",
                                "NVolteTri", "get", "temposondasconnessa"});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // set echoes the stored value first, then the three gets follow in order.
    const std::string expected = std::string("TempoSondaSconnessa = ") + c.shown + "\n" + c.periods + "\n" +
                                 c.ticks + "\n" + c.shown + "\n";
    EXPECT_TRUE(Contains(run.output, expected)) << c.typed << ":\n" << run.output;
  }

  const ProgramRun bad = Cli({"--offline", "set", "TempoSondaSconnessa", "soon"});
  EXPECT_EQ(bad.exit_code, 1) << bad.output;
  EXPECT_TRUE(Contains(bad.output, "error: soon is not a number")) << bad.output;
}

TEST_F(CliTest, DumpIniIsTheTextASaveEncrypts) {
  // The ini text is built from the program's own values, with CRLF line ends.
  const ProgramRun dump = Cli({"--offline", "dump", "--format", "ini"});
  ASSERT_EQ(dump.exit_code, 0);
  EXPECT_EQ(dump.output.rfind("[CONFIGURAZIONE]\r\nTIPO ACCENSIONE=0\r\n", 0), 0u);
  EXPECT_TRUE(Contains(dump.output, "GIRI FUORI GIRI=11700\r\n"));
  EXPECT_EQ(CountLines(dump.output), 67);  // the heading, 65 keys and NPassiPrimoMagroPower's own

  // A save of the same values, once decrypted, must give the dump's text byte for byte.
  ASSERT_EQ(Cli({"--offline", "save", Path("a.qcf")}).exit_code, 0);
  const ProgramRun plain = Cli({"decrypt", Path("a.qcf")});
  ASSERT_EQ(plain.exit_code, 0);
  EXPECT_EQ(plain.output, dump.output);
}

TEST_F(CliTest, FilesAreEditedWithoutAController) {
  ASSERT_EQ(Cli({"--offline", "save", Path("a.qcf")}).exit_code, 0);
  // One run loads the file, edits two parameters (one by its file key and with a decimal comma)
  // and saves.
  const ProgramRun edit = Cli({"--offline", "load", Path("a.qcf"), "set", "GiriCutOff", "2000",
                               "set", "TEMPO DI SOVRAPPOSIZIONE", "0,6", "save", Path("b.qcf")});
  ASSERT_EQ(edit.exit_code, 0) << edit.output;
  const ProgramRun diff = Cli({"diff", Path("a.qcf"), Path("b.qcf")});
  EXPECT_EQ(diff.exit_code, 0);
  // diff names each parameter with its file key and shows the old and new values, then the count.
  EXPECT_TRUE(Contains(diff.output, "GiriCutOff (GIRI CUTOFF): 1500 -> 2000\n")) << diff.output;
  EXPECT_TRUE(Contains(diff.output, "TempoSovrapposizione (TEMPO DI SOVRAPPOSIZIONE): 0.4 -> 0.6\n"));
  EXPECT_TRUE(Contains(diff.output, "2 parameter(s) differ"));
}

// The two parameters that share a file key are compared by the value a load would give
// each: our own key for the first when a file has it, the shared key otherwise.
TEST_F(CliTest, DiffComparesTheParametersThatShareAKeyByWhatALoadGives) {
  // a.qcf is saved before the set and b.qcf after it, so NPassiPrimoMagroPower is 4 in one file
  // and 7 in the other.
  ASSERT_EQ(Cli({"--offline", "save", Path("a.qcf"), "set", "NPassiPrimoMagroPower", "7", "save",
                 Path("b.qcf")})
                .exit_code, 0);
  // diff puts the differences on standard output and the count on standard error.
  const SplitRun own = CliSplit({"diff", Path("a.qcf"), Path("b.qcf")});
  EXPECT_EQ(own.out, "NPassiPrimoMagroPower (NUMERO DI PASSI AL PRIMO MAGRO POWER): 4 -> 7\n");
  EXPECT_EQ(own.err, "1 parameter(s) differ\n");

  // A file from before our key: the shared key's value, the second parameter's, counts.
  std::ofstream(Path("old.ini"), std::ios::binary)
      << "[CONFIGURAZIONE]\r\nNUMERO DI PASSI AL PRIMO MAGRO IN SBANANATA=9\r\n";
  // encrypt makes a .qcf of the hand-written ini, which holds just the shared key.
  ASSERT_EQ(Cli({"encrypt", Path("old.ini"), Path("old.qcf")}).exit_code, 0);
  const ProgramRun old = Cli({"diff", Path("b.qcf"), Path("old.qcf")});
  // With no key of its own in the old file, the first parameter takes the shared key's 9, and the
  // line names both keys.
  EXPECT_TRUE(Contains(old.output, "NPassiPrimoMagroPower (NUMERO DI PASSI AL PRIMO MAGRO POWER / "
                                   "NUMERO DI PASSI AL PRIMO MAGRO IN SBANANATA): 7 -> 9\n"))
      << old.output;
  // The second parameter reads the shared key in either file, so it differs too: 4 from b.qcf and
  // 9 from the old file.
  EXPECT_TRUE(Contains(old.output, "NPassiTestMagroPower (NUMERO DI PASSI AL PRIMO MAGRO IN SBANANATA): 4 -> 9\n"))
      << old.output;
}

TEST_F(CliTest, EncryptAndDecryptRoundTrip) {
  // CRLF line ends, as a saved file has them; decrypt must give the same bytes back.
  const std::string text = "[CONFIGURAZIONE]\r\nGIRI CUTOFF=2000\r\n";
  std::ofstream(Path("plain.ini"), std::ios::binary) << text;
  ASSERT_EQ(Cli({"encrypt", Path("plain.ini"), Path("c.qcf")}).exit_code, 0);
  EXPECT_EQ(Cli({"decrypt", Path("c.qcf")}).output, text);
  // A missing file exits 1 with an error line.
  const ProgramRun missing = Cli({"decrypt", Path("missing.qcf")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_TRUE(Contains(missing.output, "error: "));
}

// A value the conversion cannot express shows its raw byte where a person reads it, and
// keeps the number where a file is made of it.
TEST_F(CliTest, ValuesWithoutUserUnitsShowTheirRawByte) {
  // The same value asked for by the parameter name, by its ini key and as ValoreGiri (a name get
  // takes but set does not), each giving the same line.
  const SplitRun get = CliSplit({"--offline", "get", "GiriSbananata", "get", "GIRI_SBANANATA", "get", "ValoreGiri"});
  ASSERT_EQ(get.exit_code, 0) << get.err;
  EXPECT_EQ(get.out, "n.d. (raw 0)\nn.d. (raw 0)\nn.d. (raw 0)\n");

  const SplitRun table = CliSplit({"--offline", "dump", "--format", "table"});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  // The table must not hold the number the ini form writes.
  EXPECT_FALSE(Contains(table.out, "-1000000")) << table.out;
  bool found = false;
  for (const std::string& line : Lines(table.out))
    if (line.rfind("GiriSbananata ", 0) == 0) found = line.ends_with(" n.d. (raw 0)");
  EXPECT_TRUE(found) << table.out;

  const SplitRun ini = CliSplit({"--offline", "dump", "--format", "ini"});
  // The ini form writes the number itself where a person would see n.d.
  EXPECT_TRUE(Contains(ini.out, "\r\nGIRI_SBANANATA=-10000002\r\n")) << ini.out;
}

// What set stores, and what it says about it: nothing when the value is stored as typed, a
// warning naming the stored value otherwise; with --strict that is an error and nothing is
// written.
TEST_F(CliTest, SetSaysWhenTheStoredValueDiffers) {
  struct Case {
    const char* name;
    const char* typed;
    const char* stored;
    const char* reason;  // empty: stored as typed
  };
  // Cases with an empty reason are stored as typed; the rest are clamped to a limit, to the
  // nearest step, or to what the byte can hold.
  const Case cases[] = {
      {"GiriCutOff", "2000", "2000 RPM", ""},
      {"GiriCutOff", "2030", "2000 RPM", "2030 RPM is not on the parameter's step"},
      {"GiriCutOff", "9000", "7800 RPM", "9000 RPM is beyond the limits (0 to 8000 RPM)"},
      {"GiriCutOff", "300", "500 RPM", "300 RPM is beyond what its byte can hold"},
      {"RifLambdaAlMinimo", "0,1", "0.51 V", "0.1 V is beyond the limits (0.5 to 5 V)"},
      {"RifLambdaAlMinimo", "2.51", "2.51 V", ""},
      {"RifLambdaAlMinimo", "2.5", "2.51 V", "2.5 V is not on the parameter's step"},  // 5 V / 255
      {"NVolteAlto", "0.37", "0.38 s", "0.37 s is not on the parameter's step"},
      {"TempoSondaSconnessa", "12,24", "12.24 s", ""},
      {"TempoSondaSconnessa", "12.25", "12.24 s", "12.25 s is not on the parameter's step"},
      {"TempoSondaSconnessa", "605", "599.04 s", "605 s is beyond the limits (0 to 599.04 s)"},
      {"TempoSondaSconnessa", "-3", "0 s", "-3 s is beyond the limits (0 to 599.04 s)"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.name) + " " + c.typed;
    // exact decides both what standard error should hold and whether --strict refuses the value.
    const bool exact = *c.reason == '\0';
    const SplitRun set = CliSplit({"--offline", "set", c.name, c.typed});
    // Without --strict every case exits 0, clamped or not.
    EXPECT_EQ(set.exit_code, 0) << what << "\n" << set.err;
    EXPECT_EQ(set.out, std::string(c.name) + " = " + c.stored + "\n") << what;
    EXPECT_EQ(set.err, exact ? "" : "warning: " + std::string(c.name) + ": " + c.reason + "; stored " + c.stored + "\n")
        << what;

    const SplitRun strict = CliSplit({"--offline", "--strict", "set", c.name, c.typed});
    // --strict refuses exactly the cases that would warn: exit 1, no standard output, and an error
    // naming what would have been stored.
    EXPECT_EQ(strict.exit_code, exact ? 0 : 1) << what;
    if (exact) continue;
    EXPECT_EQ(strict.out, "") << what;
    EXPECT_EQ(strict.err, "error: " + std::string(c.name) + ": " + c.reason + "; " + c.stored +
                              " would be stored: nothing written (--strict)\n")
        << what;
  }
}

TEST_F(CliTest, ValuesTheControllerCannotTakeAreNotWritten) {
  struct Case {
    const char* option;  // besides --offline
    const char* name;
    const char* typed;
    const char* error;
  };
  // These are values no byte of the controller can express. Neither --quiet nor --raw lets them
  // through, and --raw gets past the list check only to meet the conversion's refusal.
  const Case cases[] = {
      {"--strict", "GiriCutOff", "0", "GiriCutOff: 0 RPM is not a value the controller can take: nothing written"},
      {"--quiet", "GiriCutOff", "0", "GiriCutOff: 0 RPM is not a value the controller can take: nothing written"},
      {"--quiet", "TipoSensore", "1.5",
       "TipoSensore: 1.5 is none of its list's entries (0 (Landi Renzo), 1 (Q.O.R.), 2 (0 - 90 OHM)): nothing written "
       "(--raw writes it anyway)"},
      // Past the list, the table of the conversion still has no byte for it.
      {"--raw", "TipoSensore", "1.5", "TipoSensore: 1.5 is not a value the controller can take: nothing written"},
  };
  for (const Case& c : cases) {
    const SplitRun run = CliSplit({"--offline", c.option, "set", c.name, c.typed});
    EXPECT_EQ(run.exit_code, 1) << c.error;
    EXPECT_EQ(run.out, "") << c.error;
    // The whole of standard error is the one error line.
    EXPECT_EQ(run.err, std::string("error: ") + c.error + "\n");
  }
}

// The names the completion offers are exactly those the commands take.
TEST_F(CliTest, ListedNamesAreTheNamesTheCommandsTake) {
  // --list-names prints one name per line: parameters are what set takes, and values are what get
  // takes.
  const SplitRun parameters = CliSplit({"--list-names", "parameters"});
  const SplitRun values = CliSplit({"--list-names", "values"});
  ASSERT_EQ(parameters.exit_code, 0);
  ASSERT_EQ(values.exit_code, 0);
  const std::vector<std::string> settable = Lines(parameters.out), readable = Lines(values.out);
  EXPECT_GT(settable.size(), 60u);
  EXPECT_GT(readable.size(), settable.size());
  // The readable names start with every settable one in the same order, followed by the rest.
  EXPECT_TRUE(std::equal(settable.begin(), settable.end(), readable.begin()));

  std::vector<std::string> table_names;
  // The first word of each table line of the dump is the parameter name.
  for (const std::string& line : Lines(CliSplit({"--offline", "dump"}).out))
    table_names.push_back(line.substr(0, line.find(' ')));
  table_names.erase(table_names.begin());  // the heading
  // The dump lists exactly the settable parameters, in the same order.
  EXPECT_EQ(table_names, settable);

  std::vector<std::string> gets = {"--offline"};
  // One run has a get for every readable name, so each name must be accepted and give one line.
  for (const std::string& name : readable) gets.insert(gets.end(), {"get", name});
  const SplitRun all = CliSplit(gets);
  EXPECT_EQ(all.exit_code, 0) << all.err;
  EXPECT_EQ(Lines(all.out).size(), readable.size());
}

// The language of the controller's messages: the option, else the saved choice, else the
// locale's language when the program speaks it, else Italian. A device that is not there
// gives a message without a controller.
TEST_F(CliTest, LanguageComesFromTheOptionTheSettingsOrTheLocale) {
  const std::string missing = Path("no-such-device");
  // A device path that does not exist makes the tool fail with exit 1 before any controller
  // answers, with its message in the chosen language.
  auto message = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--device", missing, "info"});
    const SplitRun run = CliSplit(args);
    EXPECT_EQ(run.exit_code, 1) << run.err;
    return run.err;
  };
  std::map<std::string, std::string> by_code;
  for (const char* code : {"it", "en", "pl", "es"}) by_code[code] = message({"--language", code});
  // Every pair of languages must give different text, or a case below could match the wrong
  // language.
  for (const auto& [a, text_a] : by_code) {
    for (const auto& [b, text_b] : by_code) {
      if (a != b) {
        EXPECT_NE(text_a, text_b) << a << " " << b;
      }
    }
  }

  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    int saved;  // -1: none saved
    std::vector<std::string> options;
    const char* language;
  };
  // Traced in order: LANG=C with nothing saved gives Italian; a Polish LANG gives Polish;
  // LC_MESSAGES beats LANG; LC_ALL beats both; a German LANG, not spoken, falls back to Italian; a
  // saved 1 beats the locale with English, and a saved 0 with Italian; --language beats the saved
  // choice.
  const Case cases[] = {
      {nullptr, nullptr, "C", -1, {}, "it"},
      {nullptr, nullptr, "pl_PL.UTF-8", -1, {}, "pl"},
      {nullptr, "es_ES.UTF-8", "pl_PL.UTF-8", -1, {}, "es"},
      {"en_GB.UTF-8", "es_ES.UTF-8", "pl_PL.UTF-8", -1, {}, "en"},
      {nullptr, nullptr, "de_DE.UTF-8", -1, {}, "it"},
      {nullptr, nullptr, "pl_PL.UTF-8", 1, {}, "en"},
      {nullptr, nullptr, "pl_PL.UTF-8", 0, {}, "it"},
      {nullptr, nullptr, "pl_PL.UTF-8", 1, {"--language", "es"}, "es"},
  };
  for (const Case& c : cases) {
    // A new configuration folder for each case, so a language saved by an earlier case cannot
    // carry into the next.
    std::filesystem::remove_all(Path("config"));
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    if (c.saved >= 0) {
      TQorRegistryData settings;
      // The key the settings are saved under, so that the tool finds this value as its saved
      // language.
      settings.SetKeyName("software\\qor srl\\VZT905");
      settings.SetIntData("Language", c.saved);
      ASSERT_TRUE(settings.SaveData());
    }
    SetLocale(c.lcAll, c.lcMessages, c.lang);
    EXPECT_EQ(message(c.options), by_code[c.language])
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << c.lang << " saved "
        << c.saved;
  }
}

// The completion script as bash runs it: the words of a command line in COMP_WORDS, the
// candidates in COMPREPLY.
TEST_F(CliTest, BashCompletesCommandsOptionsAndNames) {
  const std::string program = ProgramFolder() + "/vzt905-cli";
  // An empty file, so that a path prefix like Path("bef") completes to exactly one name.
  std::ofstream(Path("before.qcf")) << "";
  struct Case {
    std::vector<std::string> words;  // after the program; the last is the word being completed
    std::string candidates;
  };
  // Among these: an option's value, such as --customer's, has no candidates; live values are
  // offered to get but not to set; a value after set is not completed; and file arguments complete
  // to paths.
  const Case cases[] = {
      {{""}, "info dump get set save load live record decrypt encrypt diff restore-points restore verify ports report"},
      {{"d"}, "dump decrypt diff"},
      {{"re"}, "record restore-points restore report"},
      {{"--"}, "--device --offline --language --strict --without-restore-point --raw --verbose --quiet --list-names "
               "--customer --plate --vehicle --installer --notes --help"},
      {{"--pl"}, "--plate"},
      {{"--customer", ""}, ""},
      {{"--notes", "x", "sa"}, "save"},
      {{"record", "x.csv", "--cu"}, "--customer"},
      {{"--plate", "AB 1", "save", Path("bef")}, Path("before.qcf")},
      {{"restore", Path("bef"), "--on"}, "--only"},
      {{"restore", Path("bef"), "--only", "GiriCut"}, "GiriCutOff"},
      {{"restore-points", "--a"}, "--all"},
      {{"verify", Path("bef")}, Path("before.qcf")},
      {{"dump", "--f"}, "--format"},
      {{"live", "--c"}, "--count"},
      {{"record", "x.csv", "--s"}, "--strict --seconds"},
      {{"--language", ""}, "it en pl es"},
      {{"dump", "--format", ""}, "table ini"},
      {{"set", "GiriCut"}, "GiriCutOff"},
      {{"--device", "/tmp/x", "--offline", "set", "TempoSonda"}, "TempoSondaSconnessa"},
      {{"get", "ValoreG"}, "ValoreGiri"},
      {{"set", "ValoreG"}, ""},
      {{"set", "GiriCutOff", ""}, ""},
      {{"set", "GiriCutOff", "2000", "sa"}, "save"},
      {{"info", "save", Path("bef")}, Path("before.qcf")},
      {{"diff", Path("bef"), Path("bef")}, Path("before.qcf")},
      {{"record", Path("bef")}, Path("before.qcf")},
      {{"report", Path("bef")}, Path("before.qcf")},
  };
  // The script must load, or bash exits 3; complete -p prints the registration that the first
  // output line is checked against.
  std::string script = "source '" VZT_COMPLETION_SCRIPT "' || exit 3\ncomplete -p vzt905-cli\n";
  for (const Case& c : cases) {
    // COMP_WORDS holds the program, then the words, so COMP_CWORD (the index of the word being
    // completed) equals the number of words: {"d"} gives COMP_CWORD=1.
    script += "COMP_WORDS=('" + program + "'";
    for (const std::string& w : c.words) script += " '" + w + "'";
    // Each case prints its candidates on one line, joined by spaces.
    script += "); COMP_CWORD=" + std::to_string(c.words.size()) + "; _vzt905_cli; echo \"${COMPREPLY[*]}\"\n";
  }
  const SplitRun run = RunSplit({"/bin/bash", "--norc", "-c", script}, ErrorSink::Pipe, kTimeoutMs);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // One line per case, plus the complete -p line.
  ASSERT_EQ(lines.size(), std::size(cases) + 1) << run.out << run.err;
  EXPECT_EQ(lines[0], "complete -F _vzt905_cli vzt905-cli");
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(lines[i + 1], cases[i].candidates) << cases[i].words.back();
}

// Every command the help lists is offered by the completion, and every option the help
// lists too: the completion asks the tool, so a command added to its table is completable.
TEST_F(CliTest, CompletionOffersEveryCommandAndOptionTheHelpLists) {
  const ProgramRun help = Cli({"--language", "en", "--help"});
  ASSERT_EQ(help.exit_code, 0);
  std::set<std::string> commands, options;
  bool inCommands = false, inOptions = false;
  for (const std::string& line : Lines(help.output)) {
    // An unindented line is a heading; it decides whether the entries that follow are commands,
    // options or neither.
    if (!line.empty() && line[0] != ' ') {
      inCommands = line.rfind("commands", 0) == 0 || line.rfind("Commands", 0) == 0;
      inOptions = line.rfind("options", 0) == 0 || line.rfind("Options", 0) == 0;
      continue;
    }
    // Entry lines start with two spaces and a name; lines indented further continue a description
    // and are skipped.
    if (line.size() < 3 || line[2] == ' ') continue;
    std::istringstream words(line.substr(2));
    std::string first;
    words >> first;
    // A first word starting with '[' is not taken as a command.
    if (inCommands && first[0] != '[') commands.insert(first);
    // Each word of the entry is read while the previous one ends with a comma, and from each word
    // starting with "--" the part before a comma is split on '|'. E.g. "--a|--b, --c X" gives --a
    // and --b, then --c, and X is never read.
    if (inOptions)
      for (std::string word = first; !word.empty(); words >> word) {
        if (word.rfind("--", 0) == 0) {
          std::istringstream names(word.substr(0, word.find_first_of(",")));
          for (std::string name; std::getline(names, name, '|');) options.insert(name);
        }
        if (word.back() != ',') break;
        // Cleared so that a failed read at the end of the line leaves the word empty and ends the
        // loop.
        word.clear();
      }
  }
  // Lower bounds, so that a help text the parser cannot read fails here rather than comparing
  // empty sets.
  ASSERT_GE(commands.size(), 10u) << help.output;
  ASSERT_GE(options.size(), 5u) << help.output;

  const std::string program = ProgramFolder() + "/vzt905-cli";
  // Completing an empty word gives the commands, and completing "--" gives the options.
  const std::string script = "source '" VZT_COMPLETION_SCRIPT "' || exit 3\n"
                             "COMP_WORDS=('" + program + "' ''); COMP_CWORD=1; _vzt905_cli; echo \"${COMPREPLY[*]}\"\n"
                             "COMP_WORDS=('" + program + "' '--'); COMP_CWORD=1; _vzt905_cli; echo \"${COMPREPLY[*]}\"\n";
  const SplitRun run = RunSplit({"/bin/bash", "--norc", "-c", script}, ErrorSink::Pipe, kTimeoutMs);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  auto words = [](const std::string& line) {
    std::set<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.insert(w);
    return out;
  };
  // Commands must match exactly; options need only be among those offered.
  EXPECT_EQ(words(lines[0]), commands);
  const std::set<std::string> offered = words(lines[1]);
  for (const std::string& option : options) EXPECT_TRUE(offered.contains(option)) << option;
}

// ------------------------------------------------------------ against the simulator

class CliControllerTest : public CliTest {
 protected:
  // On a controller that has learnt its default position unless the test wrote a memory of
  // its own, so no byte changes by itself while a test compares the memory.
  void Start(std::vector<std::string> args = {}) {
    // Only when no memory file exists yet, so a test that writes one before Start keeps its own
    // bytes.
    if (!std::filesystem::exists(simulator.EepromPath())) {
      ASSERT_TRUE(simulator.WriteSettledMemory());
    }
    args.insert(args.end(), {"--eeprom", simulator.EepromPath()});
    ASSERT_TRUE(simulator.Start(args));
  }
  ProgramRun Run(std::vector<std::string> args) {
    // --device placed before the caller's arguments points every run at the simulator's link.
    args.insert(args.begin(), {"--device", simulator.LinkPath()});
    return Cli(args);
  }
  SimulatorProcess simulator;
};

TEST_F(CliControllerTest, InfoAndDumpReadTheController) {
  Start();
  const ProgramRun info = Run({"info"});
  ASSERT_EQ(info.exit_code, 0) << info.output;
  EXPECT_TRUE(Contains(info.output, "controller: kind 8, identification 36/24, serial 0\n")) << info.output;
  EXPECT_FALSE(Contains(info.output, "identification: ")) << "the hex is for --verbose";
  const ProgramRun verbose = Run({"--verbose", "info"});
  // --verbose adds the identification as hex bytes.
  EXPECT_TRUE(Contains(verbose.output, "identification: 08 24 18 00 00 00\n")) << verbose.output;
  EXPECT_TRUE(Contains(info.output, "port: USB\n"));
  EXPECT_TRUE(Contains(info.output, "library: 4.10.0."));

  const ProgramRun dump = Run({"dump"});
  ASSERT_EQ(dump.exit_code, 0);
  // Exactly one heading line, and each sampled parameter on one line only.
  EXPECT_EQ(CountLines(dump.output, "NAME "), 1);
  for (const char* name : {"TipoAccensione ", "GiriCutOff ", "Riprogrammazione ", "TempoRetropassaggio "})
    EXPECT_EQ(CountLines(dump.output, name), 1) << name;
}

TEST_F(CliControllerTest, SetSaveAndLoadReachTheControllersMemory) {
  Start();
  // The file keeps 2000 while the controller is then set to 1000, so the load's effect shows in
  // get.
  ASSERT_EQ(Run({"set", "GiriCutOff", "2000", "save", Path("a.qcf")}).exit_code, 0);
  ASSERT_EQ(Run({"set", "GiriCutOff", "1000"}).exit_code, 0);
  EXPECT_TRUE(Contains(Run({"get", "GiriCutOff"}).output, "1000 RPM"));
  ASSERT_EQ(Run({"load", Path("a.qcf")}).exit_code, 0);
  EXPECT_TRUE(Contains(Run({"get", "GiriCutOff"}).output, "2000 RPM"));
}

TEST_F(CliControllerTest, DisconnectedTimeReachesTheControllersTwoBytes) {
  Start();
  const ProgramRun set = Run({"set", "TempoSondaSconnessa", "12.24"});
  ASSERT_EQ(set.exit_code, 0) << set.output;
  EXPECT_TRUE(Contains(set.output, "TempoSondaSconnessa = 12.24 s\n")) << set.output;

  // Both bytes are read back from the controller as they were set through the combined value.
  const ProgramRun get = Run({"get", "NRipetizioniTri", "get", "NVolteTri", "get", "TempoSondaSconnessa"});
  EXPECT_TRUE(Contains(get.output, "3 s\n100 s\n12.24 s\n")) << get.output;
  const ProgramRun dump = Run({"dump"});
  EXPECT_EQ(CountLines(dump.output, "TempoSondaSconnessa "), 1) << dump.output;
  EXPECT_TRUE(Contains(dump.output, " 12.24 s\n")) << dump.output;
}

TEST_F(CliControllerTest, LivePrintsThePanelLines) {
  Start();
  const ProgramRun live = Run({"live", "--count", "2"});
  ASSERT_EQ(live.exit_code, 0) << live.output;
  EXPECT_EQ(CountLines(live.output, "Giri "), 2) << live.output;
  EXPECT_TRUE(Contains(live.output, " RPM | Temperatura "));
}

// A line only for a packet read since the previous one: after the cable is pulled no line
// repeats the last values, and once the bound passes the command fails with its reason.
TEST_F(CliControllerTest, LiveEndsWithAFailureWhenTheLinkIsLost) {
  // The simulator drops its link after 4 s; --count 100 is far more than that time gives, so live
  // has to end by the lost link.
  Start({"--unplug-after-ms", "4000"});
  const SplitRun live = CliSplit({"--device", simulator.LinkPath(), "live", "--count", "100"});
  EXPECT_EQ(live.exit_code, 1) << live.err;
  ASSERT_TRUE(simulator.WaitExit(5000)) << "the simulator did not unplug";
  EXPECT_TRUE(Contains(live.err, "error: the link to the controller was lost: no data for 3 s\n")) << live.err;
  const std::vector<std::string> lines = Lines(live.out);
  // The controller lived four seconds from before the tool started: a line each half second
  // at most.
  EXPECT_GE(lines.size(), 1u);
  EXPECT_LE(lines.size(), 8u) << live.out;
  // Every standard output line is a panel line; the failure goes to standard error.
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("Giri ", 0), 0u) << line;
}

TEST_F(CliControllerTest, OtherControllersFailWithAMessage) {
  // A simulator that reports kind 9, not the 8 shown above, must make info fail.
  Start({"--kind", "9"});
  const ProgramRun run = Run({"info"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(Contains(run.output, "error: ")) << run.output;
}

// ------------------------------------------------------------ progress, values and --strict on a controller

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The percentage a progress line shows ("...  40% completato"), or -1.
int Percentage(const std::string& line) {
  // E.g. "...  40% completato": "% " is found right after the 0, the loop walks back over 0 and 4,
  // and stoi gives 40; with no digits before "% " the result is -1.
  const std::size_t percent = line.find("% ");
  if (percent == std::string::npos) return -1;
  std::size_t digits = percent;
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(line[digits - 1]))) --digits;
  return digits == percent ? -1 : std::stoi(line.substr(digits, percent - digits));
}

std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  // Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx, so a
  // two-byte accented letter counts once.
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

class CliProgressTest : public CliControllerTest {
 protected:
  // The controller answers as over a 9600-baud cable, so that progress has steps to show.
  void SetUp() override {
    // The base SetUp must run first, since it sets up the folder and environment the simulator and
    // tool use.
    CliControllerTest::SetUp();
    Start({"--baud", "9600"});
  }
  SplitRun Info(std::vector<std::string> options, ErrorSink sink, int columns = 80) {
    options.insert(options.end(), {"--device", simulator.LinkPath(), "info"});
    return CliSplit(options, sink, columns);
  }
};

TEST_F(CliProgressTest, OffATerminalALinePerTenthOfTheWay) {
  const SplitRun run = Info({}, ErrorSink::Pipe);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "controller: "));
  // Off a terminal, no carriage return redraws a line.
  EXPECT_FALSE(Contains(run.err, "\r")) << run.err;
  // The message alone: the wait window's caption before it made "Connecting Reading...".
  EXPECT_FALSE(Contains(run.err, "Connecting Reading")) << run.err;
  std::vector<int> tenths;
  for (const std::string& line : Lines(run.err)) {
    const int p = Percentage(line);
    // Every standard error line must be a progress line with a percentage.
    ASSERT_GE(p, 0) << "not a progress line: " << line;
    // Only the tenth is kept: 40% and 47% both give 4.
    tenths.push_back(p / 10);
  }
  // At 9600 baud the reading is slow enough to show at least four tenths.
  EXPECT_GE(tenths.size(), 4u) << run.err;
  // A log reads forward: never 0, 10, 0 %.
  for (std::size_t i = 1; i < tenths.size(); ++i) EXPECT_GT(tenths[i], tenths[i - 1]) << run.err;
}

TEST_F(CliProgressTest, OnATerminalOneLineUpdatedInPlace) {
  constexpr int kColumns = 50;
  const SplitRun run = Info({}, ErrorSink::Terminal, kColumns);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The last redraw is closed by a line end.
  ASSERT_TRUE(run.err.ends_with("\n")) << run.err;
  std::size_t redraws = 0, widest = 0;
  for (const std::string& line : Lines(run.err)) {
    // Every line opens with a carriage return, so it is drawn over from its start.
    ASSERT_EQ(line.rfind("\r", 0), 0u) << "not drawn in place: " << line;
    std::size_t at = 0;
    while ((at = line.find('\r', at)) != std::string::npos) {
      // Each redraw is a carriage return, the text, then ESC[K, which clears whatever is left of
      // the old text.
      const std::size_t end = line.find("\033[K", at);
      ASSERT_NE(end, std::string::npos) << line;
      // Width in characters, not bytes, since translated text may hold multi-byte letters.
      widest = std::max(widest, Characters(line.substr(at + 1, end - at - 1)));
      ++redraws;
      // The next search starts at the ESC[K, past this redraw's carriage return.
      at = end;
    }
  }
  // More redraws than lines means lines are updated in place, not printed anew.
  EXPECT_GT(redraws, Lines(run.err).size()) << run.err;
  // The widest redraw is one column short of the terminal, so a redraw does not wrap onto a new
  // line.
  EXPECT_EQ(widest, static_cast<std::size_t>(kColumns - 1)) << run.err;
}

TEST_F(CliProgressTest, QuietShowsNoProgress) {
  // Both a pipe and a terminal must get nothing on standard error.
  for (ErrorSink sink : {ErrorSink::Pipe, ErrorSink::Terminal}) {
    const SplitRun run = Info({"--quiet"}, sink);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "controller: "));
    EXPECT_EQ(run.err, "");
  }
}

// A value the byte cannot hold reaches the controller as the nearest it can; --strict
// leaves the controller's memory as it was, byte for byte.
TEST_F(CliControllerTest, StrictLeavesTheControllerAsItWas) {
  Start();
  // A known starting value, so the memory file can be compared byte for byte.
  ASSERT_EQ(Run({"set", "GiriCutOff", "2000"}).exit_code, 0);
  const std::string before = ReadFile(simulator.EepromPath());
  // The simulator's memory file holds 256 bytes.
  ASSERT_EQ(before.size(), 256u);
  // A value off the step, one beyond the limits and one beyond the byte, as in the offline cases.
  for (const char* typed : {"2030", "9000", "300"}) {
    const ProgramRun refused = Run({"--strict", "set", "GiriCutOff", typed});
    EXPECT_EQ(refused.exit_code, 1) << refused.output;
    EXPECT_TRUE(Contains(refused.output, "nothing written (--strict)")) << refused.output;
  }
  EXPECT_EQ(ReadFile(simulator.EepromPath()), before);
  EXPECT_TRUE(Contains(Run({"get", "GiriCutOff"}).output, "\n2000 RPM\n"));

  // Without --strict the same 300 is clamped and stored.
  const ProgramRun clamped = Run({"set", "GiriCutOff", "300"});
  EXPECT_EQ(clamped.exit_code, 0) << clamped.output;
  EXPECT_TRUE(Contains(clamped.output, "stored 500 RPM\n")) << clamped.output;
  EXPECT_TRUE(Contains(Run({"get", "GiriCutOff"}).output, "\n500 RPM\n"));
  // The memory file itself is read to check the byte the controller got.
  EXPECT_EQ(static_cast<unsigned char>(ReadFile(simulator.EepromPath())[204]), 255);
}

// A byte that no table entry matches, read from the controller.
TEST_F(CliControllerTest, ARawByteOutsideTheTableShowsAsNotAvailable) {
  std::string memory(256, '\0');
  memory[164] = 3;  // TipoSensore: 1, 2 and 4 are its values
  // Written before Start, so Start keeps this memory instead of writing a settled one.
  std::ofstream(simulator.EepromPath(), std::ios::binary) << memory;
  Start();
  const SplitRun run = CliSplit({"--quiet", "--device", simulator.LinkPath(), "get", "TipoSensore", "dump"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // get prints its line first, before the dump's output.
  EXPECT_EQ(run.out.rfind("n.d. (raw 3)\n", 0), 0u) << run.out;
  // The dump shows the same n.d. (raw 3) form at the end of a line.
  EXPECT_TRUE(Contains(run.out, " n.d. (raw 3)\n")) << run.out;
}

}  // namespace
