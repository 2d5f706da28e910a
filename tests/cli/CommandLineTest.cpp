// The command line: options anywhere, their values, and mistakes that run nothing.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "components/translator/InitialLanguage.h"

using namespace vzt;

namespace {

// Options are read before, between and after commands, in both "--opt value" and "--opt=value"
// form. The language code is matched without regard to case, since "PL" gives Polish. The "-3"
// after GiriCutOff is read as the value for set, not as an option.
TEST(CommandLineTest, OptionsAndTheirValues) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> language;
    bool quiet, strict;
    NameList names;
    std::string device;
  };
  const Case cases[] = {
      {{"info"}, std::nullopt, false, false, NameList::None, ""},
      {{"--language", "en", "info"}, kLanguageEnglish, false, false, NameList::None, ""},
      {{"info", "--language=PL"}, kLanguagePolish, false, false, NameList::None, ""},
      {{"-q", "--strict", "set", "GiriCutOff", "2000"}, std::nullopt, true, true, NameList::None, ""},
      {{"set", "GiriCutOff", "-3", "--quiet"}, std::nullopt, true, false, NameList::None, ""},
      {{"--device=/dev/ttyUSB0", "info"}, std::nullopt, false, false, NameList::None, "/dev/ttyUSB0"},
      {{"--list-names", "parameters"}, std::nullopt, false, false, NameList::Parameters, ""},
      {{"--list-names=values"}, std::nullopt, false, false, NameList::Values, ""},
  };
  // Each case starts from fresh options and a fresh error, so no earlier case can leave a value
  // behind.
  for (const Case& c : cases) {
    CliOptions options;
    CliMessage error;
    // On failure, the error message is rendered in English so the cause appears next to the first
    // argument.
    ASSERT_TRUE(ParseCommandLine(c.args, options, error)) << c.args[0] << ": " << CliTexts().Get(error);
    EXPECT_EQ(options.language, c.language) << c.args[0];
    EXPECT_EQ(options.quiet, c.quiet) << c.args[0];
    EXPECT_EQ(options.strict, c.strict) << c.args[0];
    EXPECT_EQ(options.listNames, c.names) << c.args[0];
    EXPECT_EQ(options.device, c.device) << c.args[0];
  }
}

// The notes text keeps a newline, a semicolon, quotes, a backslash and non-ASCII characters
// unchanged; "--plate=AB=12" splits only at the first '=', so the plate is "AB=12"; the second
// --customer replaces the first with its spaces kept; and the empty --vehicle clears the field.
TEST(CommandLineTest, JobFieldsKeepWhatWasTypedAndTheLastOneCounts) {
  CliOptions options;
  CliMessage error;
  const std::string notes = "line 1\nline 2; a=b [x] \"q\" \\ 汽车";
  ASSERT_TRUE(ParseCommandLine({"--customer", "Łukasz", "save", "a.qcf", "--notes", notes, "--plate=AB=12",
                                "--customer", " Ross ", "--vehicle", "", "--installer", std::string(80, 'i')},
                               options, error))
      << CliTexts().Get(error);
  // Job options are not commands, so only save counts, and "a.qcf" is its argument.
  ASSERT_EQ(options.commands.size(), 1u);
  // The third field is the vehicle. Its "kept" is overwritten by the empty --vehicle, which shows
  // that an empty text is applied and not skipped.
  JobDetails job{"", "", "kept", "", ""};
  ApplyJobOptions(options.job, job);
  EXPECT_EQ(job, (JobDetails{" Ross ", "AB=12", "", std::string(80, 'i'), notes}));
}

// An option that follows a command belongs to that command, so the second dump falls back to the
// "table" format instead of taking the "ini" given to the first.
TEST(CommandLineTest, CommandsKeepTheirOwnOptions) {
  CliOptions options;
  CliMessage error;
  ASSERT_TRUE(ParseCommandLine({"dump", "--format=ini", "live", "--count", "3", "dump"}, options, error))
      << CliTexts().Get(error);
  ASSERT_EQ(options.commands.size(), 3u);
  EXPECT_EQ(options.commands[0].format, "ini");
  EXPECT_EQ(options.commands[1].count, 3);
  EXPECT_EQ(options.commands[2].format, "table");
}

// In the set case, --strict is taken as an option, not as an argument, which leaves set one
// argument short. A word after a command that already has all its arguments is reported as "not a
// command". Each length case passes one character over its limit.
TEST(CommandLineTest, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--language", "de", "info"}, "--language needs it, en, pl or es"},
      {{"info", "--language"}, "--language needs it, en, pl or es"},
      {{"--language", "", "info"}, "--language needs it, en, pl or es"},
      {{"--list-names", "all"}, "--list-names needs parameters or values"},
      {{"--list-names"}, "--list-names needs parameters or values"},
      {{"--device=", "info"}, "--device needs a path"},
      {{"dump", "--format", "xml"}, "--format needs table or ini"},
      {{"live", "--count", "3x"}, "--count needs a number from 1 up"},
      {{"live", "--count", ""}, "--count needs a number from 1 up"},
      {{"set", "GiriCutOff", "--strict"}, "set needs 2 argument(s)"},
      {{"--quiet"}, "no command given"},
      {{"--verbatim", "info"}, "unknown command or option: --verbatim"},
      {{"get", "GiriCutOff", "TipoCambio"}, "get takes 1 argument(s): TipoCambio is not a command"},
      {{"info", "dump", "verbose"}, "dump takes 0 argument(s): verbose is not a command"},
      {{"--plate", std::string(41, 'p'), "save", "a.qcf"}, "--plate takes at most 40 characters: 41 were given"},
      {{"--customer", std::string(81, 'c'), "info"}, "--customer takes at most 80 characters: 81 were given"},
      {{"--notes=" + std::string(1001, 'n'), "info"}, "--notes takes at most 1000 characters: 1001 were given"},
      {{"--vehicle", "Fiat \xC3", "info"}, "--vehicle: the text is not UTF-8"},
      {{"info", "--installer"}, "--installer needs a text (\"\" leaves the field empty)"},
  };
  // Every mistake must make the parse return false, and its message must match the English text
  // exactly.
  for (const Case& c : cases) {
    CliOptions options;
    CliMessage error;
    EXPECT_FALSE(ParseCommandLine(c.args, options, error)) << c.error;
    EXPECT_EQ(CliTexts().Get(error), c.error);
  }
}

}  // namespace
