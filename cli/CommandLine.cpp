#include "cli/CommandLine.h"

#include <cstdlib>

#include "components/translator/InitialLanguage.h"

namespace vzt {

namespace {

struct Arity {
  const char* name;
  std::size_t args;
};
constexpr Arity kCommands[] = {{"info", 0}, {"dump", 0},    {"get", 1},     {"set", 2},
                               {"save", 1}, {"load", 1},    {"live", 0},    {"decrypt", 1},
                               {"encrypt", 2}, {"diff", 2},   {"record", 1},
                               {"restore-points", 0}, {"restore", 1}, {"verify", 1}};

const Arity* FindCommand(const std::string& name) {
  for (const Arity& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

// "--device=PATH" is read as "--device PATH".
std::vector<std::string> SplitOptionValues(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (const std::string& a : args) {
    const std::size_t equals = a.find('=');
    if (a.rfind("--", 0) == 0 && equals != std::string::npos) {
      out.push_back(a.substr(0, equals));
      out.push_back(a.substr(equals + 1));
    } else {
      out.push_back(a);
    }
  }
  return out;
}

class Parser {
 public:
  Parser(const std::vector<std::string>& args, CliOptions& options, std::string& error)
      : args_(SplitOptionValues(args)), options_(options), error_(error) {}

  bool Parse() {
    for (i_ = 0; i_ < args_.size(); ++i_) {
      const bool option = GlobalOption();
      if (!error_.empty() || (!option && !Command())) return false;
    }
    if (!options_.help && options_.commands.empty() && options_.listNames == NameList::None)
      return Fail("no command given");
    return true;
  }

 private:
  bool Fail(const std::string& message) {
    error_ = message;
    return false;
  }

  // The argument after an option, or nothing when there is none.
  const std::string* OptionValue() {
    if (i_ + 1 >= args_.size()) return nullptr;
    return &args_[++i_];
  }

  // True when the argument is a global option; a mistake in its value is left in error_.
  bool GlobalOption() {
    const std::string& a = args_[i_];
    if (a == "--help" || a == "-h") return options_.help = true;
    if (a == "--offline") return options_.offline = true;
    if (a == "--quiet" || a == "-q") return options_.quiet = true;
    if (a == "--strict") return options_.strict = true;
    if (a == "--device") {
      Device();
      return true;
    }
    if (a == "--language") {
      Language();
      return true;
    }
    if (a == "--list-names") {
      ListNames();
      return true;
    }
    return false;
  }

  void Device() {
    const std::string* path = OptionValue();
    if (!path || path->empty())
      Fail("--device needs a path");
    else
      options_.device = *path;
  }

  void Language() {
    const std::string* code = OptionValue();
    options_.language = code ? LanguageOfCode(*code) : std::nullopt;
    if (!options_.language) Fail("--language needs it, en, pl or es");
  }

  void ListNames() {
    const std::string* kind = OptionValue();
    if (kind && *kind == "parameters")
      options_.listNames = NameList::Parameters;
    else if (kind && *kind == "values")
      options_.listNames = NameList::Values;
    else
      Fail("--list-names needs parameters or values");
  }

  bool Command() {
    const std::string& a = args_[i_];
    const Arity* found = FindCommand(a);
    if (!found) return Fail("unknown command or option: " + a);
    CliCommand command{a, {}};
    for (std::size_t n = 0; n < found->args; ++n) {
      if (++i_ >= args_.size() || args_[i_].rfind("--", 0) == 0)
        return Fail(a + " needs " + std::to_string(found->args) + " argument(s)");
      command.args.push_back(args_[i_]);
    }
    if (a == "dump" && !DumpFormat(command)) return false;
    if (a == "live" && !LiveCount(command)) return false;
    if (a == "record" && !RecordSeconds(command)) return false;
    if (a == "restore-points") AllControllers(command);
    options_.commands.push_back(std::move(command));
    return true;
  }

  bool DumpFormat(CliCommand& command) {
    if (i_ + 1 >= args_.size() || args_[i_ + 1] != "--format") return true;
    ++i_;
    const std::string* format = OptionValue();
    if (!format || (*format != "table" && *format != "ini")) return Fail("--format needs table or ini");
    command.format = *format;
    return true;
  }

  bool LiveCount(CliCommand& command) {
    if (i_ + 1 >= args_.size() || args_[i_ + 1] != "--count") return true;
    ++i_;
    const std::string* count = OptionValue();
    char* end = nullptr;
    const long n = count ? std::strtol(count->c_str(), &end, 10) : 0;
    if (!count || count->empty() || *end != '\0' || n < 1 || n > 1000000)
      return Fail("--count needs a number from 1 up");
    command.count = static_cast<int>(n);
    return true;
  }

  void AllControllers(CliCommand& command) {
    if (i_ + 1 >= args_.size() || args_[i_ + 1] != "--all") return;
    ++i_;
    command.all = true;
  }

  bool RecordSeconds(CliCommand& command) {
    if (i_ + 1 >= args_.size() || args_[i_ + 1] != "--seconds") return true;
    ++i_;
    const std::string* seconds = OptionValue();
    char* end = nullptr;
    const long n = seconds ? std::strtol(seconds->c_str(), &end, 10) : 0;
    if (!seconds || seconds->empty() || *end != '\0' || n < 1 || n > 100000000)
      return Fail("--seconds needs a number from 1 up");
    command.seconds = static_cast<int>(n);
    return true;
  }

  std::vector<std::string> args_;
  CliOptions& options_;
  std::string& error_;
  std::size_t i_ = 0;
};

}  // namespace

std::string UsageText() {
  return
      "usage: vzt905-cli [OPTIONS] COMMAND [ARGS] [COMMAND [ARGS] ...]\n"
      "\n"
      "Talks to the lambda controller through the serial communication library, or works\n"
      "on configuration files. Commands run in order on one connection; the first that\n"
      "fails ends the run.\n"
      "\n"
      "commands:\n"
      "  info                     connect; show the identification record, port and library\n"
      "  dump [--format table|ini] every parameter; 'ini' prints the text a save would encrypt\n"
      "  get NAME                 one parameter or live value (component name or file key)\n"
      "  set NAME VALUE           write a parameter, VALUE in user units\n"
      "                           (TempoSondaSconnessa: the wave's probe-disconnected time, s)\n"
      "  save FILE                save the configuration to an encrypted file\n"
      "  load FILE                load an encrypted configuration file into the controller,\n"
      "                           then read every parameter back and report what did not take\n"
      "  live [--count N]         N lines of live values as the configuration window shows them\n"
      "  record FILE [--seconds N] live data into a CSV file, N seconds or until Ctrl+C\n"
      "  decrypt FILE             the plain text of a configuration file, on stdout\n"
      "  encrypt PLAIN FILE       make a configuration file from plain INI text\n"
      "  diff FILE_A FILE_B       the parameters whose values differ between two files\n"
      "  restore-points [--all]   the restore points of this controller (of all: --all)\n"
      "  restore FILE             load a restore point (or any file), keeping the state\n"
      "                           before it as a restore point, and verify it\n"
      "  verify FILE              compare the controller with a file; exit 1 when they differ\n"
      "\n"
      "Restore points are kept by themselves after every connect and before every load:\n"
      "$XDG_DATA_HOME/vzt905/restore-points/<identification>/ (~/.local/share/... by default).\n"
      "\n"
      "A value that cannot be shown in user units (no table entry, zero denominator) shows\n"
      "as 'n.d. (raw N)' with its raw byte.\n"
      "\n"
      "options:\n"
      "  --device PATH            the serial device the library's port search takes\n"
      "  --offline                no library: values live only in this program\n"
      "  --language it|en|pl|es   language of the controller's messages (default: the one\n"
      "                           the program saved, else the locale's, else Italian)\n"
      "  --strict                 a value 'set' would clamp to a limit or round to the step\n"
      "                           is an error: nothing is written\n"
      "  -q, --quiet              no progress on stderr (messages still show)\n"
      "  --list-names parameters|values\n"
      "                           the names 'set' (parameters) or 'get' (values) takes, a\n"
      "                           line each, for shell completion\n"
      "  -h, --help               this text\n"
      "\n"
      "exit status: 0 success, 1 failure, 2 usage\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, CliOptions& options, std::string& error) {
  return Parser(args, options, error).Parse();
}

}  // namespace vzt
