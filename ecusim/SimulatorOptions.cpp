/*
 * Turns command-line arguments into SimulatorOptions through one table of options, which both the
 * parser and the usage text read. Each table entry carries a name, an optional value name, help
 * text and an apply function that stores the value and reports whether it was acceptable.
 * ParseSimulatorOptions splits "--name=value" or takes the next argument as the value, finds the
 * entry by exact name and applies it, stopping at the first error with a message. Later options
 * override earlier ones, except --ignore-writes, whose addresses accumulate. SimulatorUsage prints
 * the same table with help aligned in a column.
 */
#include "ecusim/SimulatorOptions.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <vector>

namespace vzt {

namespace {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  // from_chars does not accept leading whitespace or '+'. Text counts only if all of it is
  // consumed, so "12x" fails.
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

template <class T>
bool ParseInRange(std::string_view text, T low, T high, T& out) {
  T value{};
  if (!ParseNumber(text, value) || value < low || value > high) return false;
  out = value;
  return true;
}

bool ParseByte(std::string_view text, std::uint8_t& out) {
  // Parsing into int lets "256" or "-1" fail the range check rather than wrap into a byte.
  int value = 0;
  if (!ParseInRange(text, 0, 255, value)) return false;
  out = static_cast<std::uint8_t>(value);
  return true;
}

bool ParseRate(std::string_view text, double& out) { return ParseInRange(text, 0.0, 1.0, out); }

bool ParsePair(std::string_view text, EcuIdentity& identity) {
  // Splits at the first comma, so "36,24,1" fails because "24,1" is not a whole number. If the
  // second half fails, first may already have changed, but the whole parse then returns no
  // options.
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  return ParseByte(text.substr(0, comma), identity.first) &&
         ParseByte(text.substr(comma + 1), identity.second);
}

bool ParseLayout(std::string_view text, int& layout) {
  int value = 0;
  if (!ParseNumber(text, value)) return false;
  // Only 1 and 3 pass, so values such as 2 fail.
  if (value != EcuIdentity::kPairFirst && value != EcuIdentity::kPairLater) return false;
  layout = value;
  return true;
}

// "ADDR[,ADDR...]", each 0 to 255; added to what earlier lists gave.
bool ParseAddressList(std::string_view text, std::set<std::uint8_t>& addresses) {
  // Entries are collected locally first, so a bad entry leaves addresses untouched. An empty
  // piece, as in "3,,4" or "5,", fails, and duplicates merge.
  std::set<std::uint8_t> parsed;
  while (true) {
    const auto comma = text.find(',');
    std::uint8_t address = 0;
    if (!ParseByte(text.substr(0, comma), address)) return false;
    parsed.insert(address);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  addresses.insert(parsed.begin(), parsed.end());
  return true;
}

// An empty value_name makes the option a switch. apply returns false to reject the value, which
// ends parsing with an error.
struct Option {
  std::string_view name;
  std::string_view value_name;  // empty for a switch
  std::string_view help;
  std::function<bool(std::string_view, SimulatorOptions&)> apply;
};

// Built once, on first use. Its order is the order of the usage text.
const std::vector<Option>& Options() {
  static const std::vector<Option> options = {
      {"--link", "PATH",
       "link the device at PATH instead of the well-known link\n"
       "(in $XDG_RUNTIME_DIR, or in /tmp/serqor-UID without it)",
       [](std::string_view v, SimulatorOptions& o) {
         o.link_path = v;
         // The empty path is stored before it is rejected, but a rejection discards the whole
         // result.
         return !v.empty();
       }},
      {"--eeprom", "FILE",
       "keep the configuration memory in FILE (256 bytes, byte n at\n"
       "address n); a missing FILE starts with the factory contents;\n"
       "the file is replaced after every write",
       [](std::string_view v, SimulatorOptions& o) {
         o.eeprom_path = v;
         return !v.empty();
       }},
      {"--kind", "N", "controller kind in byte 0 of the identification (default 8)",
       [](std::string_view v, SimulatorOptions& o) { return ParseByte(v, o.identity.kind); }},
      {"--ident", "A,B", "identification pair (default 36,24)",
       [](std::string_view v, SimulatorOptions& o) { return ParsePair(v, o.identity); }},
      {"--layout", "1|3",
       "identification layout: 1 puts the pair in bytes 1 and 2 (default),\n"
       "3 sets byte 1 to 3 and puts the pair in bytes 4 and 5",
       [](std::string_view v, SimulatorOptions& o) { return ParseLayout(v, o.identity.layout); }},
      {"--serial", "N",
       "the unit's serial number, in bytes 12 to 15 of the identification\n"
       "(default 0): two units of one kind answer different records",
       [](std::string_view v, SimulatorOptions& o) { return ParseNumber(v, o.identity.serial); }},
      {"--baud", "N",
       "emulate the wire time of every byte at N baud, 10 bits a byte\n"
       "(default 0: no wire time)",
       [](std::string_view v, SimulatorOptions& o) { return ParseInRange(v, 0, 4000000, o.baud); }},
      {"--turnaround", "MS", "wait MS milliseconds after a request before answering (default 0)",
       [](std::string_view v, SimulatorOptions& o) {
         return ParseInRange(v, 0, 60000, o.turnaround_ms);
       }},
      {"--drop-rate", "P", "lose each frame, request or reply, with probability P (0 to 1)",
       [](std::string_view v, SimulatorOptions& o) { return ParseRate(v, o.drop_rate); }},
      {"--corrupt-rate", "P", "flip one bit of each reply with probability P (0 to 1)",
       [](std::string_view v, SimulatorOptions& o) { return ParseRate(v, o.corrupt_rate); }},
      {"--silent", "", "never answer",
       [](std::string_view, SimulatorOptions& o) {
         o.silent = true;
         return true;
       }},
      {"--refuse-session", "", "refuse every request to open a session",
       [](std::string_view, SimulatorOptions& o) {
         o.refuse_sessions = true;
         return true;
       }},
      {"--no-block-read", "",
       "answer as a controller without block reads: the capabilities\n"
       "question and block reads are unknown commands, so the library\n"
       "reads one address per transfer",
       [](std::string_view, SimulatorOptions& o) {
         o.block_reads = false;
         return true;
       }},
      {"--ignore-writes", "ADDRS",
       "acknowledge writes to the configuration addresses ADDRS\n"
       "(ADDR[,ADDR...], each 0 to 255) as usual but keep the old byte,\n"
       "as a controller whose write did not take; may be given again",
       [](std::string_view v, SimulatorOptions& o) { return ParseAddressList(v, o.ignored_writes); }},
      {"--unplug-after-ms", "N",
       "N milliseconds after start the device disappears and the\n"
       "simulator ends",
       [](std::string_view v, SimulatorOptions& o) {
         // The 0LL bounds make the template type long long, matching unplug_after_ms. A parsed 0
         // unplugs on the loop's first pass.
         return ParseInRange(v, 0LL, 86400000LL, o.unplug_after_ms);
       }},
      {"--seed", "N", "seed of the line faults and the engine's mixture drift, for repeatable runs (default 1)",
       [](std::string_view v, SimulatorOptions& o) { return ParseNumber(v, o.seed); }},
      {"--stats", "FILE",
       "at the end, write to FILE what the line carried: the requests,\n"
       "those asked again after a fault, and the frames lost or damaged",
       [](std::string_view v, SimulatorOptions& o) {
         o.stats_path = v;
         return !v.empty();
       }},
      {"--help", "", "show this text and end",
       [](std::string_view, SimulatorOptions& o) {
         o.help = true;
         return true;
       }},
  };
  return options;
}

// Linear search with exact names only, so abbreviations and unknown spellings return nullptr.
const Option* FindOption(std::string_view name) {
  for (const Option& option : Options()) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// "  --name VALUE" in a column of its own, then the help, one line of it per line.
void AppendHelp(const Option& option, std::string& text) {
  // Heads shorter than 24 characters are padded to column 24, e.g. "  --kind N" (10 characters)
  // gets 14 spaces. A longer head would get one trailing space. Each later help line is indented
  // by 24 spaces.
  constexpr std::size_t kHelpColumn = 24;
  std::string head(2, ' ');
  head.append(option.name);
  if (!option.value_name.empty()) head.append(1, ' ').append(option.value_name);
  head.resize(std::max(head.size() + 1, kHelpColumn), ' ');
  std::string_view help = option.help;
  while (!help.empty()) {
    const auto newline = help.find('\n');
    text.append(head).append(help.substr(0, newline)).append(1, '\n');
    head.assign(kHelpColumn, ' ');
    // When there is no newline left, this empties help and ends the loop after the last line.
    help = newline == std::string_view::npos ? std::string_view() : help.substr(newline + 1);
  }
}

}  // namespace

ParsedOptions ParseSimulatorOptions(std::span<const std::string_view> args) {
  SimulatorOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> value;
    // Only the first '=' splits, so "--link=a=b" links "a=b".
    if (const auto equals = name.find('='); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const Option* option = FindOption(name);
    if (!option) return {std::nullopt, "unknown option " + std::string(args[i])};
    if (option->value_name.empty()) {
      // "--silent=" is rejected too, because an empty value after '=' still counts as given.
      if (value) return {std::nullopt, std::string(name) + " takes no value"};
      // Switches receive an empty value, which their apply functions ignore.
      value = std::string_view();
    } else if (!value) {
      if (i + 1 >= args.size()) return {std::nullopt, std::string(name) + " needs a value"};
      // The next argument is taken as the value even if it starts with "--", so "--baud --silent"
      // fails as a bad --baud value.
      value = args[++i];
    }
    if (!option->apply(*value, options))
      return {std::nullopt, "bad value for " + std::string(name) + ": " + std::string(*value)};
  }
  // --help only sets a flag, so a later bad argument still makes the parse fail.
  return {options, {}};
}

std::string SimulatorUsage() {
  std::string text =
      "usage: ecusim [options]\n"
      "Simulates the lambda controller on a pseudo-terminal: prints the device, links it at\n"
      "a well-known path and answers the service tool's requests until SIGINT or SIGTERM,\n"
      "or until its parent process ends. Then it removes the link.\n\noptions:\n";
  // Each option adds one or more lines to the text.
  for (const Option& option : Options()) AppendHelp(option, text);
  return text;
}

}  // namespace vzt
