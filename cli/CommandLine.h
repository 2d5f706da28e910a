#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/CliTexts.h"
#include "cli/JobOptions.h"

namespace vzt {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// One parsed command of the command line.
struct CliCommand {
  std::string name;
  std::vector<std::string> args;
  std::string format = "table";  // dump
  int count = 10;                // live
  int seconds = 0;               // record; 0 records until interrupted
  bool all = false;              // restore-points: of every controller
  std::vector<std::string> only;  // restore: only these parameters
};

// Which names --list-names prints: what `set` takes, what `get` takes, the commands with
// their arguments' kinds (for the completion), or the options.
enum class NameList { None, Parameters, Values, Commands, Options };

struct CliOptions {
  bool offline = false;
  std::string device;
  bool help = false;
  bool quiet = false;   // no progress
  bool strict = false;  // a value that would be clamped or rounded is an error
  bool withoutRestorePoint = false;  // load and restore go on when no point can be kept
  bool raw = false;      // set writes a value no list entry offers
  bool verbose = false;  // info shows the identification record in hex
  std::optional<int> language;
  NameList listNames = NameList::None;
  JobOptions job;  // --customer, --plate, --vehicle, --installer, --notes
  std::vector<CliCommand> commands;
};

// Parses the whole command line first, so that a mistake anywhere runs nothing.
// Returns false with the mistake in `error`: the language to say it in may be among the
// options still to read.
bool ParseCommandLine(const std::vector<std::string>& args, CliOptions& options, CliMessage& error);

std::string UsageText(const CliTexts& texts);

// The long names of the options that are not a command's own, in the help's order.
std::vector<std::string> GlobalOptionNames();

}  // namespace vzt
