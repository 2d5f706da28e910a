// The built language library's string tables against the language files they come from.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "components/translator/Translator.h"
#include "languages/LanguageFile.h"
#include "platform/Library.h"
#include "platform/StringResources.h"

using namespace vzt;

namespace {

// The order gives each file its language index: the index passed to SetLanguage, and the block of
// string ids (polish is index 2).
constexpr const char* kLanguageFiles[] = {"italian.txt", "english.txt", "polish.txt", "spanish.txt"};

// The build copies the language files beside the tests.
LanguageFile ReadLanguage(const std::string& name) {
  const std::string path = ProgramFolder() + "\\test-data\\" + name;
  // Binary mode keeps the line ends and bytes as stored, so the texts compare exactly.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  std::vector<std::string> errors;
  LanguageFile file = ParseLanguageFile(path, content.str(), errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_FALSE(file.texts.empty()) << path;
  return file;
}

class WinLanguageLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    translator.SetDllName(ProgramFolder() + "\\Dizionario\\Languages.dll");
    ASSERT_TRUE(translator.LoadLanguageLibrary()) << translator.LibraryProblem();
  }
  TTranslator translator;
};

TEST_F(WinLanguageLibraryTest, CountsComeFromTheExports) {
  // Both counts are read from the library's exports, not from the language files.
  EXPECT_EQ(translator.LanguageCount(), 4);
  EXPECT_EQ(translator.StringsPerLanguage(), 600);
  EXPECT_EQ(translator.LibraryProblem(), "");
}

// Every text of every language, accents and line breaks included, as the file has it.
TEST_F(WinLanguageLibraryTest, EveryTextReadsBackThroughTheSystemLoader) {
  for (int language = 0; language < 4; ++language) {
    translator.SetLanguage(language);
    for (const LanguageText& t : ReadLanguage(kLanguageFiles[language]).texts)
      EXPECT_EQ(translator.GetString(t.id, 0), t.text) << kLanguageFiles[language] << " id " << t.id;
  }
}

TEST_F(WinLanguageLibraryTest, TheNarrowLoaderGivesTheSameTextInUtf8) {
  Library library;
  ASSERT_TRUE(library.Load("Dizionario\\Languages.dll")) << library.Error();
  const LanguageFile polish = ReadLanguage("polish.txt");
  for (const LanguageText& t : polish.texts) {
    char narrow[256];
    // The resource id is the language index times 600 strings plus the text id: polish text 5 is 2
    // * 600 + 5 = 1205.
    const int length = LoadNarrowString(library, 2 * 600 + t.id, narrow, sizeof narrow);
    // The narrow text is in the ANSI code page, so it is widened before comparing with the file's
    // text.
    EXPECT_EQ(AnsiToWide(std::string_view(narrow, static_cast<std::size_t>(length))), t.text) << t.id;
  }
  char cut[4];
  // A 4-byte buffer holds at most 3 characters before its terminator.
  EXPECT_LE(LoadNarrowString(library, 0, cut, sizeof cut), 3);
}

TEST_F(WinLanguageLibraryTest, TheWideLoaderCutsAndRefusesLikeTheSystemOne) {
  Library library;
  ASSERT_TRUE(library.Load("Dizionario\\Languages.dll"));
  char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
  // A 4-slot buffer takes 3 characters, and the last slot's 'x' is overwritten by the terminator.
  EXPECT_EQ(LoadWideString(library, 0, buffer, 4), 3);
  EXPECT_EQ(buffer[3], u'\0');
  EXPECT_EQ(LoadWideString(library, 499, buffer, 4), 0);  // no such text
  // A zero size and a null buffer each give 0 instead of writing anything.
  EXPECT_EQ(LoadWideString(library, 0, buffer, 0), 0);
  EXPECT_EQ(LoadWideString(library, 0, nullptr, 4), 0);
  // The language library passes the string check, and the link library, a different module, does
  // not.
  EXPECT_EQ(CheckModuleStrings(library), "");
  Library other;
  ASSERT_TRUE(other.Load("SerQorDL.dll"));
  EXPECT_NE(CheckModuleStrings(other), "");
}

}  // namespace
