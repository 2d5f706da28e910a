// The tool's own texts: the English fallback, the placeholders of every language, and how
// a text is filled.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/CliTexts.h"
#include "cli/TerminalHost.h"
#include "languages/LanguageFile.h"

using namespace vzt;

namespace {

std::map<int, std::string> ReadLanguage(const std::string& name) {
  const std::string path = std::string(VZT_LANGUAGES_DIR) + "/" + name + ".txt";
  std::ifstream in(path, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::string> errors;
  const LanguageFile file = ParseLanguageFile(path, content, errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  std::map<int, std::string> texts;
  for (const LanguageText& t : file.texts) texts[t.id] = ToUtf8(t.text);
  return texts;
}

std::vector<CliText> EveryText() {
  std::vector<CliText> ids;
  for (int id = static_cast<int>(kFirstCliText); id <= static_cast<int>(kLastCliText); ++id)
    ids.push_back(static_cast<CliText>(id));
  return ids;
}

std::multiset<std::string> Placeholders(const std::string& text) {
  std::multiset<std::string> found;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') found.insert(text.substr(i, 2));
  return found;
}

// The text a missing library leaves is the one the English library gives.
TEST(CliTextsTest, TheFallbackIsTheEnglishFilesText) {
  const std::map<int, std::string> english = ReadLanguage("english");
  for (CliText id : EveryText()) {
    const auto found = english.find(static_cast<int>(id));
    ASSERT_NE(found, english.end()) << static_cast<int>(id);
    EXPECT_EQ(EnglishText(id), found->second) << static_cast<int>(id);
  }
}

// A translation that lost a placeholder would drop a file name or a count.
TEST(CliTextsTest, EveryLanguageFillsTheSamePlaceholders) {
  for (const char* language : {"italian", "polish", "spanish"}) {
    const std::map<int, std::string> texts = ReadLanguage(language);
    for (CliText id : EveryText()) {
      const auto found = texts.find(static_cast<int>(id));
      ASSERT_NE(found, texts.end()) << language << " " << static_cast<int>(id);
      EXPECT_EQ(Placeholders(found->second), Placeholders(std::string(EnglishText(id))))
          << language << " " << static_cast<int>(id) << ": " << found->second;
    }
  }
}

TEST(CliTextsTest, PlaceholdersAreFilledOnceInOrder) {
  const CliTexts english;
  struct Case {
    CliText id;
    std::vector<std::string> args;
    std::string text;
  };
  const Case cases[] = {
      {CliText::BeyondLimits, {"GiriCutOff", "9000 RPM", "0 to 8000 RPM"},
       "GiriCutOff: 9000 RPM is beyond the limits (0 to 8000 RPM)"},
      // An argument that looks like a placeholder is a file name, not a placeholder.
      {CliText::RowsRecorded, {"%2", "/tmp/100%1.csv"}, "%2 row(s) recorded in /tmp/100%1.csv"},
      {CliText::RecordingStopped, {"disk full", "3", "a.csv"}, "disk full; recording stopped, 3 row(s) kept in a.csv"},
      // Too few arguments leave the placeholder rather than an empty gap.
      {CliText::NeedsArguments, {"set"}, "set needs %2 argument(s)"},
      {CliText::NoCommand, {"ignored"}, "no command given"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(english.Get(CliMessage{c.id, c.args}), c.text);
    if (c.args.size() == 2) {
      EXPECT_EQ(english.Get(c.id, {c.args[0], c.args[1]}), c.text);
    }
  }
}

TEST(CliTextsTest, AnIdOutsideTheToolsTextsHasNoEnglishText) {
  EXPECT_EQ(EnglishText(static_cast<CliText>(static_cast<int>(kFirstCliText) - 1)), "");
  EXPECT_EQ(EnglishText(static_cast<CliText>(static_cast<int>(kLastCliText) + 1)), "");
}

}  // namespace
