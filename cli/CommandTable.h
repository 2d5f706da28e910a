#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/CliTexts.h"

namespace vzt {

class CliSession;
struct CliCommand;

// What a command's argument is, so that the completion can offer the right words.
enum class ArgumentKind { File, Parameter, Value, Text };

// The one option of its own a command may take after its arguments.
enum class CommandOption { None, Format, Count, Seconds, All, Only };

struct CommandArgument {
  const char* placeholder = nullptr;  // "FILE"; none past the last argument
  ArgumentKind kind = ArgumentKind::Text;
};

// One command of the tool: how it is typed, whether it talks to the controller, what the
// help says of it and what runs it. Parsing, the help and the completion all read this.
struct CommandRow {
  const char* name;
  CommandArgument arguments[2];
  CommandOption option;
  bool needsController;
  CliText help;
  int (*run)(CliSession& session, const CliCommand& command);
  // Keeps a configuration or a recording, so the job's options go with it.
  bool keepsJob = false;

  int ArgumentCount() const { return arguments[0].placeholder ? (arguments[1].placeholder ? 2 : 1) : 0; }
};

// A command's own option: how it is typed and shown in the help. An option with a help text
// of its own has a help line of its own under its command.
struct CommandOptionRow {
  CommandOption option;
  const char* name;      // "--format"
  const char* synopsis;  // "[--format table|ini]"
  const char* values;    // what the completion offers after it: words, "parameters", or ""
  std::optional<CliText> ownHelp;
};

std::span<const CommandRow> Commands();
const CommandRow* FindCommand(std::string_view name);
const CommandOptionRow& OptionOf(CommandOption option);

// "restore FILE", "dump [--format table|ini]": the command as the help shows it.
std::string CommandSynopsis(const CommandRow& row);

// "set parameter text", "restore file --only": the command, the kind of each argument and
// its own options (the job's too where it keeps the job), as `--list-names commands` gives
// them to the completion.
std::string CompletionLine(const CommandRow& row);

}  // namespace vzt
