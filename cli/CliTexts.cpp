#include "cli/CliTexts.h"

#include <cstdio>
#include <iterator>

#include "cli/TerminalHost.h"
#include "components/translator/Translator.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

constexpr int kFirstId = static_cast<int>(kFirstCliText);
constexpr int kLastId = static_cast<int>(kLastCliText);
static_assert(IsProgramTextId(kFirstId) && IsProgramTextId(kLastId),
              "the tool's texts must be registered as program texts");

// In id order from kFirstCliText; the same as languages/english.txt.
constexpr const char* kEnglish[] = {
    "%1: %2 is beyond the limits (%3)",
    "%1: %2 is beyond what its byte can hold",
    "%1: %2 is not on the parameter's step",
    "%1; stored %2",
    "%1; %2 would be stored: nothing written (--strict)",
    "%1: %2 is not a value the controller can take: nothing written",
    "%1 is not a number",
    "%1 was not written",
    "no parameter named %1",
    "no parameter or live value named %1",
    "the catalogue has no probe-disconnected time",
    "no controller connected (library missing, wrong identification, or the link did not open); try --device PATH or --offline",
    "the configuration text could not be made",
    "%1 parameter(s) differ",
    "restore points are off: %1",
    "the load could not be verified: %1",
    "verified: the controller holds every value of %1",
    "%1 parameter(s) of %2 did not take:",
    "%1 (%2): file %3, controller %4",
    "no restore points in %1",
    "record needs a controller (not with --offline)",
    "recording live data to %1",
    "recording live data to %1 (Ctrl+C stops)",
    "%1; recording stopped, %2 row(s) kept in %3",
    "%1 row(s) recorded in %2",
    "no command given",
    "--device needs a path",
    "--language needs it, en, pl or es",
    "--list-names needs parameters or values",
    "unknown command or option: %1",
    "%1 needs %2 argument(s)",
    "--format needs table or ini",
    "--count needs a number from 1 up",
    "--seconds needs a number from 1 up",
    "Talks to the lambda controller through the serial communication library, or works\non configuration files. Commands run in order on one connection; the first that\nfails ends the run.",
    "commands:",
    "connect; show the identification record, port and library",
    "every parameter; 'ini' prints the text a save would encrypt",
    "one parameter or live value (component name or file key)",
    "write a parameter, VALUE in user units\n(TempoSondaSconnessa: the wave's probe-disconnected time, s)",
    "save the configuration to an encrypted file",
    "load an encrypted configuration file into the controller,\nthen read every parameter back and report what did not take",
    "N lines of live values as the configuration window shows them;\nwithout data for %1 s the link is lost: exit status 1",
    "live data into a CSV file, N seconds or until Ctrl+C;\nwithout data for %1 s the link is lost: the rows so far\nare kept, exit status 1",
    "the plain text of a configuration file, on stdout",
    "make a configuration file from plain INI text",
    "the parameters whose values differ between two files",
    "the restore points of this controller (of all: --all)",
    "load a restore point (or any file), keeping the state\nbefore it as a restore point, and verify it",
    "compare the controller with a file; exit 1 when they differ",
    "Restore points are kept by themselves after every connect and before every load:\n$XDG_DATA_HOME/vzt905/restore-points/<identification>/ (~/.local/share/... by default).",
    "A value that cannot be shown in user units (no table entry, zero denominator) shows\nas 'n.d. (raw N)' with its raw byte.",
    "options:",
    "the serial device the library's port search takes",
    "no library: values live only in this program",
    "language of the messages (default: the one\nthe program saved, else the locale's, else Italian)",
    "a value 'set' would clamp to a limit or round to the step\nis an error: nothing is written",
    "no progress on stderr (messages still show)",
    "the names 'set' (parameters) or 'get' (values) takes, a\nline each, for shell completion",
    "this text",
    "exit status: 0 success, 1 failure, 2 usage",
    "%1 to %2",
    "the link to the controller was lost: no data for %1 s",
    "the load stopped: writing %1 to the controller failed; %2 of %3 changed parameter(s) were written before it, the others keep their values from before: the controller holds part of the file",
    "the state before the load is kept in the restore point of %1; bring it back with: vzt905-cli restore %2",
    "no restore point holds the state before the load",
    "the controller could not be read before the load (%1): nothing written",
    "%1 was kept from another controller (%2), not from the connected one (%3): nothing written",
    "no restore point could be kept (%1): nothing written; --without-restore-point goes on without one",
    "no restore point could be kept (%1); going on without one",
    "--only needs parameter names separated by commas: %1 is not one",
    "with restore: only these parameters (component names\nor file keys); the others keep what the controller holds",
    "load, restore: go on when no restore point can be kept",
    "the USB serial adapters, one a line; * marks the one the\ncontroller answered on last",
    "this communication library cannot list the adapters",
    "%1: %2 is none of its list's entries (%3): nothing written (--raw writes it anyway)",
    "with set: write a value no list entry offers (service work)",
    "with info: the identification record in hex too",
    "%1 takes %2 argument(s): %3 is not a command",
    "vzt905-cli --help lists the commands and options",
    "%1 takes at most %2 characters: %3 were given",
    "%1: the text is not UTF-8",
    "%1 needs a text (\"\" leaves the field empty)",
    "the job: kept in the saved file, the restore points and\nthe recordings; at most 80 characters (plate 40, notes 1000)",
    "the job the file was saved for:",
};
static_assert(std::size(kEnglish) == kLastId - kFirstId + 1, "one English text per id");

// %1..%9 replaced by the arguments in one pass, so that an argument holding "%2" (a file
// name) stays as it is; a placeholder with no argument stays too.
std::string Fill(const std::string& text, const std::vector<std::string_view>& args) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool placeholder = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
    const std::size_t arg = placeholder ? static_cast<std::size_t>(text[i + 1] - '1') : 0;
    if (placeholder && arg < args.size()) {
      out += args[arg];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string_view EnglishText(CliText id) {
  const int index = static_cast<int>(id) - kFirstId;
  if (index < 0 || index > kLastId - kFirstId) return {};
  return kEnglish[index];
}

std::string CliTexts::Template(CliText id) const {
  const std::u16string text = translator_ ? translator_->GetString(static_cast<int>(id), 0) : std::u16string();
  return text.empty() ? std::string(EnglishText(id)) : ToUtf8(text);
}

std::string CliTexts::Get(CliText id, std::initializer_list<std::string_view> args) const {
  return Fill(Template(id), std::vector<std::string_view>(args));
}

std::string CliTexts::Get(const CliMessage& message) const {
  return Fill(Template(message.id), std::vector<std::string_view>(message.args.begin(), message.args.end()));
}

void PrintError(const std::string& sentence) { std::fprintf(stderr, "error: %s\n", sentence.c_str()); }

void PrintWarning(const std::string& sentence) { std::fprintf(stderr, "warning: %s\n", sentence.c_str()); }

void PrintMessage(const std::string& sentence) { std::fprintf(stderr, "%s\n", sentence.c_str()); }

}  // namespace vzt
