/*
 * Turns the tool's arguments into CliOptions. "--name=value" arguments are split first. The parser
 * then walks the arguments once with a shared index: each one is tried as a global option, then as
 * a command. A command takes its fixed number of arguments, then optionally its own option. The
 * first mistake is stored as a message with its arguments and stops the parse. The help text and
 * the list of long option names for completion are both built from the same table of option
 * synopses.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "cli/CommandTable.h"
#include "cli/PacketWatch.h"
#include "components/translator/InitialLanguage.h"

namespace vzt {

namespace {

// "--device=PATH" is read as "--device PATH".
std::vector<std::string> SplitOptionValues(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (const std::string& a : args) {
    const std::size_t equals = a.find('=');
    // Only arguments starting with "--" are split, and only at the first '=': "--notes=a=b" gives
    // "--notes" and "a=b", while "-q=1" stays whole.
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
    // A bad global option value sets failed_ and ends the parse even though GlobalOption returned
    // true. An argument that is neither an option nor a command fails inside Command.
    for (i_ = 0; i_ < args_.size(); ++i_) {
      const bool option = GlobalOption();
      if (failed_ || (!option && !Command())) return false;
    }
    // A run with no command is an error unless it asks for help or a name list.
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
    // Consumes the next argument by advancing i_, so the loop's own increment moves past it.
    // Whatever follows is taken, even text starting with "--".
    return &args_[++i_];
  }

  // True when the argument is a global option; a mistake in its value is left in error_
  // with failed_ set.
  bool GlobalOption() {
    const std::string& a = args_[i_];
    // Each flag is set and the assignment's true is returned in one step.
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
    // CheckJobOption fills error_ itself; only failed_ is set here.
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
    // A missing code and an unknown code both leave no language and fail alike.
    options_.language = code ? LanguageOfCode(*code) : std::nullopt;
    if (!options_.language) Fail(CliText::LanguageNeedsCode);
  }

  void ListNames() {
    const std::string* kind = OptionValue();
    if (kind && *kind == "parameters")
      options_.listNames = NameList::Parameters;
    else if (kind && *kind == "values")
      options_.listNames = NameList::Values;
    else if (kind && *kind == "commands")
      options_.listNames = NameList::Commands;
    else if (kind && *kind == "options")
      options_.listNames = NameList::Options;
    else
      Fail(CliText::ListNamesNeedsKind);
  }

  bool Command() {
    const std::string& a = args_[i_];
    const CommandRow* found = FindCommand(a);
    // A stray word after a complete command is reported as an extra argument to that command. For
    // example, "get A B" names get, 1 and B. Words starting with '-' are reported as unknown
    // instead.
    if (!found && !options_.commands.empty() && a.rfind("-", 0) != 0) {
      const CliCommand& last = options_.commands.back();
      return Fail(CliText::ExtraArgument, {last.name, std::to_string(last.args.size()), a});
    }
    if (!found) return Fail(CliText::UnknownArgument, {a});
    CliCommand command;
    command.name = a;
    for (int n = 0; n < found->ArgumentCount(); ++n) {
      // An argument may start with a single '-', so "-5" is a value, but one starting with "--" is
      // taken as a missing argument.
      if (++i_ >= args_.size() || args_[i_].rfind("--", 0) == 0)
        return Fail(CliText::NeedsArguments, {a, std::to_string(found->ArgumentCount())});
      command.args.push_back(args_[i_]);
    }
    if (!CommandOwnOption(found->option, command)) return false;
    options_.commands.push_back(std::move(command));
    return true;
  }

  // The command's own option, when it follows the arguments.
  bool CommandOwnOption(CommandOption option, CliCommand& command) {
    // The own option is recognised only directly after the arguments, and only once per command.
    // Anything else is left for the main loop.
    if (option == CommandOption::None || i_ + 1 >= args_.size() || args_[i_ + 1] != OptionOf(option).name)
      return true;
    ++i_;
    switch (option) {
      case CommandOption::Format:
        return DumpFormat(command);
      case CommandOption::Count:
        return LiveCount(command);
      case CommandOption::Seconds:
        return RecordSeconds(command);
      case CommandOption::All:
        command.all = true;
        return true;
      case CommandOption::Only:
        return OnlyParameters(command);
      case CommandOption::None:
        break;
    }
    return true;
  }

  bool DumpFormat(CliCommand& command) {
    const std::string* format = OptionValue();
    if (!format || (*format != "table" && *format != "ini")) return Fail(CliText::FormatNeedsKind);
    command.format = *format;
    return true;
  }

  bool LiveCount(CliCommand& command) {
    const std::string* count = OptionValue();
    char* end = nullptr;
    const long n = count ? std::strtol(count->c_str(), &end, 10) : 0;
    // The whole text must be a decimal number from 1 to 1000000. "12x" stops at 'x' and fails, and
    // an overflowing number comes back as LONG_MAX and fails the upper bound.
    if (!count || count->empty() || *end != '\0' || n < 1 || n > 1000000)
      return Fail(CliText::CountNeedsNumber);
    command.count = static_cast<int>(n);
    return true;
  }

  // "--only A,B": the names are checked against the catalogue when the command runs.
  bool OnlyParameters(CliCommand& command) {
    const std::string* list = OptionValue();
    if (!list) return Fail(CliText::OnlyNeedsNames, {""});
    std::size_t from = 0;
    // Splits on commas, with the last piece running to the end. "A,B" gives A, then B, then from
    // becomes 4, past the size of 3. "A," gives an empty last name and fails, and so does an empty
    // list.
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
    const std::string* seconds = OptionValue();
    char* end = nullptr;
    const long n = seconds ? std::strtol(seconds->c_str(), &end, 10) : 0;
    // The same rules as the count, with an upper bound of 100000000 seconds.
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
// 27 spaces: the two-space lead plus the synopsis column. Continuation lines of a description
// start here.
const std::string kDescriptionIndent(2 + kSynopsisWidth, ' ');

std::string IndentedLines(const std::string& text) {
  std::string out;
  // Each newline in a description is followed by the indent, so descriptions that run over several
  // lines stay in their column.
  for (char c : text) out += c == '\n' ? "\n" + kDescriptionIndent : std::string(1, c);
  return out;
}

// A description may name the link-lost bound as %1.
std::string HelpLine(const CliTexts& texts, const std::string& synopsis, CliText text) {
  std::string out = "  " + synopsis;
  // A short synopsis is padded to 25 characters; "--offline" gets 16 spaces. One of exactly 25
  // still gets one space. A longer synopsis puts its description on the next line, at the indent.
  if (synopsis.size() <= kSynopsisWidth)
    out += std::string(std::max<std::size_t>(1, kSynopsisWidth - synopsis.size()), ' ');
  else
    out += "\n" + kDescriptionIndent;
  // Every description is given kLinkLostSeconds as its first argument.
  return out + IndentedLines(texts.Get(text, {std::to_string(kLinkLostSeconds)})) + "\n";
}

std::string CommandHelp(const CliTexts& texts) {
  std::string out = texts.Get(CliText::UsageCommands) + "\n";
  for (const CommandRow& row : Commands()) {
    out += HelpLine(texts, CommandSynopsis(row), row.help);
    const CommandOptionRow& option = OptionOf(row.option);
    // A command's own option is listed under the command, indented by two more spaces, when it has
    // help of its own.
    if (option.ownHelp) out += HelpLine(texts, std::string("  ") + option.synopsis, *option.ownHelp);
  }
  return out;
}

std::string OptionHelp(const CliTexts& texts) {
  std::string out = texts.Get(CliText::UsageOptions) + "\n";
  for (const HelpEntry& e : kOptionHelp) out += HelpLine(texts, e.synopsis, e.text);
  return out;
}

}  // namespace

// Command, option and parameter names stay as they are typed in every language.
std::string UsageText(const CliTexts& texts) {
  return "usage: vzt905-cli [OPTIONS] COMMAND [ARGS] [COMMAND [ARGS] ...]\n\n" + texts.Get(CliText::UsageIntro) +
         "\n\n" + CommandHelp(texts) +
         "\n" + texts.Get(CliText::UsageRestorePointsKept) + "\n\n" + texts.Get(CliText::UsageNotAvailable) +
         "\n\n" + OptionHelp(texts) +
         "\n" + texts.Get(CliText::UsageExitStatus) + "\n";
}

std::vector<std::string> GlobalOptionNames() {
  std::vector<std::string> names;
  for (const HelpEntry& e : kOptionHelp) {
    // "-v, --verbose", "--device PATH", "--customer|--plate TEXT": the long names before
    // the value.
    const std::string synopsis = e.synopsis;
    // Takes the text from the first "--" up to the next space. "-v, --verbose" gives "--verbose",
    // "--language it|en|pl|es" gives "--language", and the job synopsis gives the whole
    // bar-separated list.
    const std::size_t from = synopsis.find("--");
    const std::string names_part = synopsis.substr(from, synopsis.find(' ', from) - from);
    for (std::size_t start = 0; start <= names_part.size();) {
      const std::size_t bar = std::min(names_part.find('|', start), names_part.size());
      // Each piece between bars that starts with "--" is a name: "--customer|--plate" gives
      // "--customer", then "--plate".
      if (names_part.compare(start, 2, "--") == 0) names.push_back(names_part.substr(start, bar - start));
      start = bar + 1;
    }
  }
  return names;
}

bool ParseCommandLine(const std::vector<std::string>& args, CliOptions& options, CliMessage& error) {
  // The parser splits its own copy of the arguments and writes the result into options and the
  // first error into error.
  return Parser(args, options, error).Parse();
}

}  // namespace vzt
