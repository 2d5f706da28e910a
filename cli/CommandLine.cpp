#include "cli/CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "cli/PacketWatch.h"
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
                               {"restore-points", 0}, {"restore", 1}, {"verify", 1},
                               {"ports", 0}};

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
  Parser(const std::vector<std::string>& args, CliOptions& options, CliMessage& error)
      : args_(SplitOptionValues(args)), options_(options), error_(error) {}

  bool Parse() {
    for (i_ = 0; i_ < args_.size(); ++i_) {
      const bool option = GlobalOption();
      if (failed_ || (!option && !Command())) return false;
    }
    if (!options_.help && options_.commands.empty() && options_.listNames == NameList::None)
      return Fail(CliText::NoCommand);
    return true;
  }

 private:
  bool Fail(CliText id, std::vector<std::string> args = {}) {
    error_ = {id, std::move(args)};
    failed_ = true;
    return false;
  }

  // The argument after an option, or nothing when there is none.
  const std::string* OptionValue() {
    if (i_ + 1 >= args_.size()) return nullptr;
    return &args_[++i_];
  }

  // True when the argument is a global option; a mistake in its value is left in error_
  // with failed_ set.
  bool GlobalOption() {
    const std::string& a = args_[i_];
    if (a == "--help" || a == "-h") return options_.help = true;
    if (a == "--offline") return options_.offline = true;
    if (a == "--quiet" || a == "-q") return options_.quiet = true;
    if (a == "--strict") return options_.strict = true;
    if (a == "--without-restore-point") return options_.withoutRestorePoint = true;
    if (a == "--raw") return options_.raw = true;
    if (a == "--verbose" || a == "-v") return options_.verbose = true;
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
    if (const auto field = JobFieldOfOption(a)) {
      JobText(*field);
      return true;
    }
    return false;
  }

  // An empty text is a text: it leaves the field empty.
  void JobText(JobField field) {
    const std::string* text = OptionValue();
    if (!text) {
      Fail(CliText::JobNeedsText, {args_[i_]});
      return;
    }
    if (!CheckJobOption(field, *text, error_)) {
      failed_ = true;
      return;
    }
    options_.job.emplace_back(field, *text);
  }

  void Device() {
    const std::string* path = OptionValue();
    if (!path || path->empty())
      Fail(CliText::DeviceNeedsPath);
    else
      options_.device = *path;
  }

  void Language() {
    const std::string* code = OptionValue();
    options_.language = code ? LanguageOfCode(*code) : std::nullopt;
    if (!options_.language) Fail(CliText::LanguageNeedsCode);
  }

  void ListNames() {
    const std::string* kind = OptionValue();
    if (kind && *kind == "parameters")
      options_.listNames = NameList::Parameters;
    else if (kind && *kind == "values")
      options_.listNames = NameList::Values;
    else
      Fail(CliText::ListNamesNeedsKind);
  }

  bool Command() {
    const std::string& a = args_[i_];
    const Arity* found = FindCommand(a);
    if (!found && !options_.commands.empty() && a.rfind("-", 0) != 0) {
      const CliCommand& last = options_.commands.back();
      return Fail(CliText::ExtraArgument, {last.name, std::to_string(last.args.size()), a});
    }
    if (!found) return Fail(CliText::UnknownArgument, {a});
    CliCommand command;
    command.name = a;
    for (std::size_t n = 0; n < found->args; ++n) {
      if (++i_ >= args_.size() || args_[i_].rfind("--", 0) == 0)
        return Fail(CliText::NeedsArguments, {a, std::to_string(found->args)});
      command.args.push_back(args_[i_]);
    }
    if (a == "dump" && !DumpFormat(command)) return false;
    if (a == "live" && !LiveCount(command)) return false;
    if (a == "record" && !RecordSeconds(command)) return false;
    if (a == "restore-points") AllControllers(command);
    if (a == "restore" && !OnlyParameters(command)) return false;
    options_.commands.push_back(std::move(command));
    return true;
  }

  bool DumpFormat(CliCommand& command) {
    if (i_ + 1 >= args_.size() || args_[i_ + 1] != "--format") return true;
    ++i_;
    const std::string* format = OptionValue();
    if (!format || (*format != "table" && *format != "ini")) return Fail(CliText::FormatNeedsKind);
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
      return Fail(CliText::CountNeedsNumber);
    command.count = static_cast<int>(n);
    return true;
  }

  void AllControllers(CliCommand& command) {
    if (i_ + 1 >= args_.size() || args_[i_ + 1] != "--all") return;
    ++i_;
    command.all = true;
  }

  // "--only A,B": the names are checked against the catalogue when the command runs.
  bool OnlyParameters(CliCommand& command) {
    if (i_ + 1 >= args_.size() || args_[i_ + 1] != "--only") return true;
    ++i_;
    const std::string* list = OptionValue();
    if (!list) return Fail(CliText::OnlyNeedsNames, {""});
    std::size_t from = 0;
    while (from <= list->size()) {
      const std::size_t comma = std::min(list->find(',', from), list->size());
      const std::string name = list->substr(from, comma - from);
      if (name.empty() || name.rfind("--", 0) == 0) return Fail(CliText::OnlyNeedsNames, {*list});
      command.only.push_back(name);
      from = comma + 1;
    }
    return true;
  }

  bool RecordSeconds(CliCommand& command) {
    if (i_ + 1 >= args_.size() || args_[i_ + 1] != "--seconds") return true;
    ++i_;
    const std::string* seconds = OptionValue();
    char* end = nullptr;
    const long n = seconds ? std::strtol(seconds->c_str(), &end, 10) : 0;
    if (!seconds || seconds->empty() || *end != '\0' || n < 1 || n > 100000000)
      return Fail(CliText::SecondsNeedsNumber);
    command.seconds = static_cast<int>(n);
    return true;
  }

  std::vector<std::string> args_;
  CliOptions& options_;
  CliMessage& error_;
  bool failed_ = false;
  std::size_t i_ = 0;
};

}  // namespace

namespace {

// A command or option and what the help says of it.
struct HelpEntry {
  const char* synopsis;
  CliText text;
};
constexpr HelpEntry kCommandHelp[] = {
    {"info", CliText::UsageInfo},
    {"dump [--format table|ini]", CliText::UsageDump},
    {"get NAME", CliText::UsageGet},
    {"set NAME VALUE", CliText::UsageSet},
    {"save FILE", CliText::UsageSave},
    {"load FILE", CliText::UsageLoad},
    {"live [--count N]", CliText::UsageLive},
    {"record FILE [--seconds N]", CliText::UsageRecord},
    {"decrypt FILE", CliText::UsageDecrypt},
    {"encrypt PLAIN FILE", CliText::UsageEncrypt},
    {"diff FILE_A FILE_B", CliText::UsageDiff},
    {"restore-points [--all]", CliText::UsageRestorePoints},
    {"restore FILE", CliText::UsageRestore},
    {"  [--only NAME[,NAME...]]", CliText::UsageOnly},
    {"verify FILE", CliText::UsageVerify},
    {"ports", CliText::UsagePorts},
};
constexpr HelpEntry kOptionHelp[] = {
    {"--device PATH", CliText::UsageDevice},
    {"--offline", CliText::UsageOffline},
    {"--language it|en|pl|es", CliText::UsageLanguage},
    {"--strict", CliText::UsageStrict},
    {"--without-restore-point", CliText::UsageWithoutPoint},
    {"--raw", CliText::UsageRaw},
    {"-v, --verbose", CliText::UsageVerbose},
    {"-q, --quiet", CliText::UsageQuiet},
    {"--list-names parameters|values", CliText::UsageListNames},
    {"--customer|--plate|--vehicle|--installer|--notes TEXT", CliText::UsageJob},
    {"-h, --help", CliText::UsageHelp},
};

// Descriptions start in one column; a synopsis too wide for it has its description below.
constexpr std::size_t kSynopsisWidth = 25;
const std::string kDescriptionIndent(2 + kSynopsisWidth, ' ');

std::string IndentedLines(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? "\n" + kDescriptionIndent : std::string(1, c);
  return out;
}

// A description may name the link-lost bound as %1.
std::string HelpLines(const CliTexts& texts, CliText heading, const HelpEntry* first, const HelpEntry* last) {
  std::string out = texts.Get(heading) + "\n";
  for (const HelpEntry* e = first; e != last; ++e) {
    const std::string synopsis = e->synopsis;
    out += "  " + synopsis;
    if (synopsis.size() <= kSynopsisWidth)
      out += std::string(std::max<std::size_t>(1, kSynopsisWidth - synopsis.size()), ' ');
    else
      out += "\n" + kDescriptionIndent;
    out += IndentedLines(texts.Get(e->text, {std::to_string(kLinkLostSeconds)})) + "\n";
  }
  return out;
}

}  // namespace

// Command, option and parameter names stay as they are typed in every language.
std::string UsageText(const CliTexts& texts) {
  return "usage: vzt905-cli [OPTIONS] COMMAND [ARGS] [COMMAND [ARGS] ...]\n\n" + texts.Get(CliText::UsageIntro) +
         "\n\n" + HelpLines(texts, CliText::UsageCommands, std::begin(kCommandHelp), std::end(kCommandHelp)) +
         "\n" + texts.Get(CliText::UsageRestorePointsKept) + "\n\n" + texts.Get(CliText::UsageNotAvailable) +
         "\n\n" + HelpLines(texts, CliText::UsageOptions, std::begin(kOptionHelp), std::end(kOptionHelp)) +
         "\n" + texts.Get(CliText::UsageExitStatus) + "\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, CliOptions& options, CliMessage& error) {
  return Parser(args, options, error).Parse();
}

}  // namespace vzt
