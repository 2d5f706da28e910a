/*
 * Holds the tool's commands and their own options as constant tables, and answers lookups over
 * them: finding a command by its typed name, finding an option's row, and building the help's
 * synopsis and the completion's line from a row. Each command row pairs how it is typed with a
 * function that calls the matching CliSession method. That function reads the arguments, format,
 * count, seconds, all or only that the parsed CliCommand carries. Lookups scan the arrays in
 * order, so the help and the completion both keep the order of kCommands.
 */
#include "cli/CommandTable.h"

#include "cli/CliSession.h"
#include "cli/RecordCommand.h"
#include "job/JobFields.h"

namespace vzt {

namespace {

// Shared by the commands whose only argument is a file; it fills arguments[0] and leaves
// arguments[1] empty, so ArgumentCount gives 1 for them.
constexpr CommandArgument kFile{"FILE", ArgumentKind::File};

// In the order the help lists them.
constexpr CommandRow kCommands[] = {
    {"info", {}, CommandOption::None, true, CliText::UsageInfo,
     [](CliSession& s, const CliCommand&) { return s.Info(); }},
    {"dump", {}, CommandOption::Format, true, CliText::UsageDump,
     [](CliSession& s, const CliCommand& c) { return s.Dump(c.format); }},
    {"get", {{"NAME", ArgumentKind::Value}}, CommandOption::None, true, CliText::UsageGet,
     [](CliSession& s, const CliCommand& c) { return s.Get(c.args[0]); }},
    {"set", {{"NAME", ArgumentKind::Parameter}, {"VALUE", ArgumentKind::Text}}, CommandOption::None, true,
     CliText::UsageSet, [](CliSession& s, const CliCommand& c) { return s.Set(c.args[0], c.args[1]); }},
    {"save", {kFile}, CommandOption::None, true, CliText::UsageSave,
     [](CliSession& s, const CliCommand& c) { return s.Save(c.args[0]); }, true},
    {"load", {kFile}, CommandOption::None, true, CliText::UsageLoad,
     [](CliSession& s, const CliCommand& c) { return s.Load(c.args[0]); }, true},
    {"live", {}, CommandOption::Count, true, CliText::UsageLive,
     [](CliSession& s, const CliCommand& c) { return s.Live(c.count); }},
    {"record", {kFile}, CommandOption::Seconds, true, CliText::UsageRecord,
     [](CliSession& s, const CliCommand& c) { return s.Record(c.args[0], c.seconds); }, true},
    {"decrypt", {kFile}, CommandOption::None, false, CliText::UsageDecrypt,
     [](CliSession& s, const CliCommand& c) { return s.Decrypt(c.args[0]); }},
    {"encrypt", {{"PLAIN", ArgumentKind::File}, kFile}, CommandOption::None, false, CliText::UsageEncrypt,
     [](CliSession& s, const CliCommand& c) { return s.Encrypt(c.args[0], c.args[1]); }},
    {"diff", {{"FILE_A", ArgumentKind::File}, {"FILE_B", ArgumentKind::File}}, CommandOption::None, false,
     CliText::UsageDiff, [](CliSession& s, const CliCommand& c) { return s.Diff(c.args[0], c.args[1]); }},
    {"restore-points", {}, CommandOption::All, false, CliText::UsageRestorePoints,
     [](CliSession& s, const CliCommand& c) { return s.RestorePoints(c.all); }},
    {"restore", {kFile}, CommandOption::Only, true, CliText::UsageRestore,
     [](CliSession& s, const CliCommand& c) { return s.Restore(c.args[0], c.only); }, true},
    {"verify", {kFile}, CommandOption::None, true, CliText::UsageVerify,
     [](CliSession& s, const CliCommand& c) { return s.Verify(c.args[0]); }},
    {"ports", {}, CommandOption::None, false, CliText::UsagePorts,
     [](CliSession& s, const CliCommand&) { return s.Ports(); }},
    {"report", {{"FILE.pdf", ArgumentKind::File}}, CommandOption::None, true, CliText::UsageReport,
     [](CliSession& s, const CliCommand& c) { return s.Report(c.args[0]); }},
};

// OptionOf searches these rows. The None row comes first and has empty strings, so it also serves
// as the fallback. Only --only has a help text of its own, so CommandSynopsis leaves it out and
// the help gives it a separate line. Its values word "parameters" makes the completion offer
// parameter names rather than fixed words.
constexpr CommandOptionRow kOptions[] = {
    {CommandOption::None, "", "", "", std::nullopt},
    {CommandOption::Format, "--format", "[--format table|ini]", "table ini", std::nullopt},
    {CommandOption::Count, "--count", "[--count N]", "", std::nullopt},
    {CommandOption::Seconds, "--seconds", "[--seconds N]", "", std::nullopt},
    {CommandOption::All, "--all", "[--all]", "", std::nullopt},
    {CommandOption::Only, "--only", "[--only NAME[,NAME...]]", "parameters", CliText::UsageOnly},
};

// The word the completion line gives for an argument's kind; Text and any value outside the listed
// cases both end at "text".
std::string_view KindWord(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::File:
      return "file";
    case ArgumentKind::Parameter:
      return "parameter";
    case ArgumentKind::Value:
      return "value";
    case ArgumentKind::Text:
      break;
  }
  return "text";
}

}  // namespace

// The span covers the whole array, in the help's order.
std::span<const CommandRow> Commands() { return kCommands; }

// A linear search with exact, case-sensitive comparison. It returns nullptr when no command has
// this name, so the caller must check before using the row.
const CommandRow* FindCommand(std::string_view name) {
  for (const CommandRow& row : kCommands)
    if (name == row.name) return &row;
  return nullptr;
}

// Never fails: an option with no row in kOptions gets the None row, whose name and synopsis are
// empty.
const CommandOptionRow& OptionOf(CommandOption option) {
  for (const CommandOptionRow& row : kOptions)
    if (row.option == option) return row;
  return kOptions[0];
}

// Example: dump gives "dump [--format table|ini]". Restore gives just "restore FILE", because its
// --only option has a help line of its own.
std::string CommandSynopsis(const CommandRow& row) {
  std::string synopsis = row.name;
  for (int i = 0; i < row.ArgumentCount(); ++i) synopsis += std::string(" ") + row.arguments[i].placeholder;
  const CommandOptionRow& option = OptionOf(row.option);
  // An option with ownHelp is shown on its own line under the command, so adding it here would
  // show it twice.
  if (row.option != CommandOption::None && !option.ownHelp) synopsis += std::string(" ") + option.synopsis;
  return synopsis;
}

// Example: set gives "set parameter text". Restore gives "restore file --only" followed by " --"
// plus each job field's key, because restore keeps the job.
std::string CompletionLine(const CommandRow& row) {
  std::string line = row.name;
  for (int i = 0; i < row.ArgumentCount(); ++i) (line += ' ') += KindWord(row.arguments[i].kind);
  if (row.option != CommandOption::None) (line += ' ') += OptionOf(row.option).name;
  // Only rows marked keepsJob (save, load, record, restore) list the job's options, one for each
  // field in kJobFields, in that array's order.
  if (row.keepsJob)
    for (JobField field : kJobFields) (line += " --") += JobFieldKey(field);
  return line;
}

}  // namespace vzt
