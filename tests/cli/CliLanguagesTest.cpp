// The tool's own messages in each language: the sentence translated, the English prefix
// kept, and what a script reads on stdout the same in every language.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "SplitRun.h"
#include "ecusim/SimulatorProcess.h"
#include "platform/Library.h"

using namespace vzt;
using vzt::test::ErrorSink;
using vzt::test::RunSplit;
using vzt::test::SplitRun;
namespace fs = std::filesystem;

namespace {

// Each run may take up to a minute; Check starts the program once per language for every case.
constexpr int kTimeoutMs = 60000;
// Index order matters: each Case's says and the help table below follow it, and index 0 gives the
// standard output that every other language must repeat.
constexpr std::array<const char*, 4> kCodes = {"it", "en", "pl", "es"};

// The line of `text` that holds `part`, or nothing.
std::string LineWith(const std::string& text, const std::string& part) {
  // Only the first occurrence counts; a later line holding the same text is never looked at.
  const std::size_t at = text.find(part);
  if (at == std::string::npos) return "";
  // rfind from the hit finds the previous line end, or npos when the hit is on the first line, so
  // begin is then 0.
  const std::size_t start = text.rfind('\n', at);
  const std::size_t begin = start == std::string::npos ? 0 : start + 1;
  // When no line end follows, find gives npos and substr clamps the huge length to the rest of the
  // text; e.g. "a\nxy" with part "x" gives "xy".
  return text.substr(begin, text.find('\n', at) - begin);
}

// A run of the tool, what its message line starts with, and the sentence in each language
// of kCodes.
struct Case {
  std::vector<std::string> args;
  // The exit status expected in every language.
  int exit;
  // The untranslated start of the message line, such as "error: "; an empty prefix lets any line
  // pass.
  std::string prefix;
  std::array<std::string, 4> says;
};

class CliLanguagesTest : public ::testing::Test {
 protected:
  // A fresh folder as configuration and data home keeps any saved language choice out, and LANG=C
  // with LC_ALL and LC_MESSAGES cleared keeps the locale from choosing one, so only --language
  // decides.
  void SetUp() override {
    folder = SimulatorProcess::MakeTemporaryFolder();
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "C", 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(folder);
  }

  // Runs the given program path, which lets a test run a copy of the tool placed elsewhere;
  // standard error goes to a pipe.
  SplitRun Cli(const std::string& program, std::vector<std::string> args) const {
    args.insert(args.begin(), program);
    return RunSplit(args, ErrorSink::Pipe, kTimeoutMs);
  }
  SplitRun Cli(std::vector<std::string> args) const { return Cli(ProgramFolder() + "/vzt905-cli", std::move(args)); }

  // Each case in each language, with --language before its arguments.
  void Check(const std::vector<Case>& cases) const {
    for (const Case& c : cases) {
      std::string first_out;
      for (std::size_t i = 0; i < kCodes.size(); ++i) {
        std::vector<std::string> args = {"--language", kCodes[i]};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const SplitRun run = Cli(args);
        const std::string what = c.args.back() + " in " + kCodes[i];
        EXPECT_EQ(run.exit_code, c.exit) << what << "\n" << run.err;
        const std::string line = LineWith(run.err, c.says[i]);
        // rfind(prefix, 0) == 0 holds only when the line starts with the prefix.
        EXPECT_EQ(line.rfind(c.prefix, 0), 0u) << what << ": [" << c.says[i] << "] in\n" << run.err;
        // The first language's standard output is the reference: what a script reads must not
        // change with the language.
        if (i == 0) first_out = run.out;
        EXPECT_EQ(run.out, first_out) << what;
      }
    }
  }

  std::string Path(const std::string& name) const { return folder + "/" + name; }

  std::string folder;
};

TEST_F(CliLanguagesTest, MessagesWithoutAControllerSpeakTheChosenLanguage) {
  // One run saves a.qcf before the set and b.qcf after it, so the two files differ in GiriCutOff
  // alone, which the diff case counts as 1.
  ASSERT_EQ(Cli({"--offline", "save", Path("a.qcf"), "set", "GiriCutOff", "2000", "save", Path("b.qcf")}).exit_code, 0);
  // The cases cover a warning with exit 0, --strict turning the same kind of message into an
  // error, usage mistakes with exit 2, and messages with no prefix at all.
  const std::vector<Case> cases = {
      {{"--offline", "set", "GiriCutOff", "2030"}, 0, "warning: GiriCutOff: 2030 RPM ",
       {"non cade sul passo del parametro; memorizzato 2000 RPM", "is not on the parameter's step; stored 2000 RPM",
        "nie wypada na kroku parametru; zapisano 2000 RPM",
        "no coincide con el paso del parámetro; se ha guardado 2000 RPM"}},
      {{"--offline", "--strict", "set", "GiriCutOff", "9000"}, 1, "error: GiriCutOff: 9000 RPM ",
       {"è fuori dai limiti (da 0 a 8000 RPM); verrebbe memorizzato 7800 RPM: non è stato scritto nulla (--strict)",
        "is beyond the limits (0 to 8000 RPM); 7800 RPM would be stored: nothing written (--strict)",
        "wykracza poza limity (od 0 do 8000 RPM); zostałoby zapisane 7800 RPM: nic nie zapisano (--strict)",
        "está fuera de los límites (de 0 a 8000 RPM); se guardaría 7800 RPM: no se ha escrito nada (--strict)"}},
      {{"--offline", "get", "NoSuchThing"}, 1, "error: ",
       {"nessun parametro o valore in tempo reale di nome NoSuchThing", "no parameter or live value named NoSuchThing",
        "brak parametru ani wartości na żywo o nazwie NoSuchThing",
        "no hay ningún parámetro ni valor en vivo llamado NoSuchThing"}},
      {{"diff", Path("a.qcf"), Path("b.qcf")}, 0, "",
       {"parametri diversi: 1", "1 parameter(s) differ", "liczba różnych parametrów: 1", "parámetros distintos: 1"}},
      {{"--offline", "restore-points", "--all"}, 0, "",
       {"nessun punto di ripristino in ", "no restore points in ", "brak punktów przywracania w ",
        "no hay puntos de restauración en "}},
      {{"--offline", "record", Path("r.csv")}, 1, "error: ",
       {"record richiede una centralina", "record needs a controller", "record wymaga sterownika",
        "record necesita una centralita"}},
      {{"info", "--bogus"}, 2, "vzt905-cli: ",
       {"comando o opzione sconosciuti: --bogus", "unknown command or option: --bogus",
        "nieznane polecenie lub opcja: --bogus", "comando u opción desconocidos: --bogus"}},
      {{"info", "bogus"}, 2, "vzt905-cli: ",
       {"info vuole 0 argomento/i: bogus non è un comando", "info takes 0 argument(s): bogus is not a command",
        "info wymaga 0 argumentu(ów): bogus nie jest poleceniem", "info necesita 0 argumento(s): bogus no es un comando"}},
      // After a mistake, where the help is rather than the whole of it.
      {{"bogus"}, 2, "vzt905-cli --help ",
       {"elenca i comandi", "lists the commands", "wymienia polecenia", "enumera los comandos"}},
  };
  Check(cases);
}

TEST_F(CliLanguagesTest, AVerifiedLoadSaysSoInTheChosenLanguage) {
  SimulatorProcess simulator;
  ASSERT_TRUE(simulator.WriteSettledMemory());
  ASSERT_TRUE(simulator.Start({"--eeprom", simulator.EepromPath()}));
  const std::string device = simulator.LinkPath();
  // The file the load and verify cases use holds exactly what the controller holds, so both report
  // no difference.
  ASSERT_EQ(Cli({"-q", "--device", device, "save", Path("a.qcf")}).exit_code, 0);
  const std::vector<Case> cases = {
      {{"-q", "--device", device, "load", Path("a.qcf")}, 0, "",
       {"verificato: la centralina contiene tutti i valori di " + Path("a.qcf"),
        "verified: the controller holds every value of " + Path("a.qcf"),
        "sprawdzono: sterownik zawiera wszystkie wartości z " + Path("a.qcf"),
        "verificado: la centralita contiene todos los valores de " + Path("a.qcf")}},
      {{"-q", "--device", device, "verify", Path("a.qcf")}, 0, "",
       {"parametri diversi: 0", "0 parameter(s) differ", "liczba różnych parametrów: 0", "parámetros distintos: 0"}},
  };
  Check(cases);
}

// The help: names of commands and options as typed, headings translated, the link-lost
// bound on the second line of live's description.
TEST_F(CliLanguagesTest, HelpIsInTheLanguage) {
  // Per language: the start of info's description and the start of the second line of live's
  // description, each expected in the description column, 27 characters in.
  const std::array<std::array<const char*, 2>, 4> says = {{
      {"connette; mostra", "senza dati per 3 s il collegamento"},
      {"connect; show", "without data for 3 s the link is lost: exit status 1"},
      {"połącz; pokaż", "bez danych przez 3 s połączenie jest"},
      {"conecta; muestra", "sin datos durante 3 s el enlace se da"},
  }};
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    const SplitRun run = Cli({"--language", kCodes[i], "--help"});
    EXPECT_EQ(run.exit_code, 0);
    // The line holding the translated text must begin with the untranslated command name padded to
    // that column.
    EXPECT_EQ(LineWith(run.out, says[i][0]).rfind("  info                     ", 0), 0u) << run.out;
    // A continuation line is indented by the whole 27 columns.
    EXPECT_EQ(LineWith(run.out, says[i][1]).rfind(std::string(27, ' '), 0), 0u) << run.out;
  }
}

// Without the language library every message is the English one, never an empty line.
TEST_F(CliLanguagesTest, WithoutTheLanguageLibraryMessagesAreEnglish) {
  // A copy of the tool in a folder of its own, with no Dizionario beside it, so the language
  // library is not found.
  const fs::path alone = fs::path(folder) / "alone";
  fs::create_directories(alone);
  const std::string program = (alone / "vzt905-cli").string();
  fs::copy_file(ProgramFolder() + "/vzt905-cli", program);
  ASSERT_FALSE(fs::exists(alone / "Dizionario"));

  const SplitRun get = Cli(program, {"--language", "pl", "--offline", "get", "NoSuchThing"});
  EXPECT_EQ(get.exit_code, 1);
  // Polish was asked for, yet the whole of standard error is the English message.
  EXPECT_EQ(get.err, "error: no parameter or live value named NoSuchThing\n");

  const SplitRun set = Cli(program, {"--language", "it", "--offline", "set", "GiriCutOff", "2030"});
  EXPECT_EQ(set.exit_code, 0);
  EXPECT_EQ(set.out, "GiriCutOff = 2000 RPM\n");
  EXPECT_EQ(set.err, "warning: GiriCutOff: 2030 RPM is not on the parameter's step; stored 2000 RPM\n");

  const SplitRun usage = Cli(program, {"--language", "es", "bogus"});
  EXPECT_EQ(usage.exit_code, 2);
  // Usage mistakes too: both lines are in English despite --language es.
  EXPECT_EQ(usage.err, "vzt905-cli: unknown command or option: bogus\nvzt905-cli --help lists the commands and options\n");
  const SplitRun help = Cli(program, {"--language", "es", "--help"});
  // The heading stays untranslated and info's description is the English one.
  EXPECT_NE(help.out.find("\ncommands:\n  info                     connect; show"), std::string::npos) << help.out;
}

}  // namespace
