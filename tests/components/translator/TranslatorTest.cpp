/*
 * Tests TTranslator against small language libraries that it loads at run time, with the fixture's
 * handler recording every text the translator cannot find. A text's string id is its id plus the
 * language index times StringsPerLanguage(), and each library's text "sN" sits at string id N, so
 * each result shows which string id was read. The tests follow loading, reloading on a new name,
 * freeing and refusing a library, the counts and language each leaves behind, cutting by length,
 * both loaders, and setting properties by name.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "components/translator/Translator.h"
#include "tests/components/translator/TestLanguageTexts.h"

using namespace vzt;
using namespace test_language;

namespace {

bool IsResident(const std::string& library) {
  std::string path = ProgramFolder() + "/" + library + ".so";
  // RTLD_NOLOAD returns a handle only if the library is already mapped and never loads it, so the
  // check cannot make the library resident itself; dlclose drops the reference this call took.
  void* h = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!h) return false;
  dlclose(h);
  return true;
}

// A translator that names every missing text, so a miss cannot pass for an empty text.
class TranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text written here is what GetString returns for a miss, and the sender check confirms
    // that the translator passes itself.
    translator.OnMissingString = [this](Component* sender, int stringId, std::u16string& text) {
      EXPECT_EQ(sender, &translator);
      missing.push_back(stringId);
      text = u"<missing>";
    };
  }

  // Names are given with ".dll" here, while IsResident looks for the ".so" in ProgramFolder().
  bool Load(const std::string& library) {
    translator.SetDllName(library + ".dll");
    return translator.LoadLanguageLibrary();
  }

  TTranslator translator;
  std::vector<int> missing;
};

TEST_F(TranslatorTest, StringIdIsTheIdPlusTheLanguagesBlock) {
  ASSERT_TRUE(Load("TestLang3x200")) << translator.LibraryProblem();
  EXPECT_EQ(translator.LanguageCount(), 3);
  EXPECT_EQ(translator.StringsPerLanguage(), 200);
  EXPECT_TRUE(translator.LibraryProblem().empty()) << translator.LibraryProblem();

  // With 200 strings per language, language 1 reads string id 1 × 200 + 23 = 223. A language name
  // is string id 0 of that language's block, so language 2 is named by 2 × 200 = 400.
  translator.SetLanguage(1);
  EXPECT_EQ(translator.GetString(23, 0), u"s223");
  EXPECT_EQ(translator.GetString(199, 0), u"s399");
  EXPECT_EQ(translator.GetLanguageName(2), u"s400");
  EXPECT_EQ(translator.GetLanguageName(0), u"s0");
  translator.SetLanguage(2);
  EXPECT_EQ(translator.GetString(1, 0), u"s401");
  EXPECT_TRUE(missing.empty());
}

// The block size alone places a text: an id past the end of a block reads the next block,
// and a library that reports one string per language packs its languages one id apart.
TEST_F(TranslatorTest, StringIdIsTheIdPlusTheLanguagesBlockWhateverTheBlockSize) {
  struct Case {
    const char* library;
    int language;
    int id;
    std::u16string text;
  };
  // Id 200 in language 1 reaches 1 × 200 + 200 = 400, and id -1 reaches 199. With one string per
  // language, language 2 and id 20 read string id 2 + 20 = 22.
  for (const Case& c : {Case{"TestLang3x200", 1, 200, u"s400"},
                        Case{"TestLang3x200", 1, -1, u"s199"},
                        Case{"TestLang3OneString", 2, 20, u"s22"},
                        Case{"TestLang3OneString", 1, 3, u"s4"},
                        Case{"TestLang3OneString", 0, kEsci, u"Esci"}}) {
    SCOPED_TRACE(std::string(c.library) + " language " + std::to_string(c.language) + " id " +
                 std::to_string(c.id));
    ASSERT_TRUE(Load(c.library)) << translator.LibraryProblem();
    translator.SetLanguage(c.language);
    ASSERT_EQ(translator.Language(), c.language);
    EXPECT_EQ(translator.GetString(c.id, 0), c.text);
  }
  EXPECT_TRUE(missing.empty());
}

// The load succeeds although the problem text names _MaxStrings, and each language's name is the
// string at its own index.
TEST_F(TranslatorTest, OneStringPerLanguageNamesEachLanguageByItsIndex) {
  ASSERT_TRUE(Load("TestLang3OneString"));
  EXPECT_EQ(translator.LanguageCount(), 3);
  EXPECT_EQ(translator.StringsPerLanguage(), 1);
  EXPECT_NE(translator.LibraryProblem().find("_MaxStrings"), std::string::npos);
  EXPECT_EQ(translator.GetLanguageName(0), u"s0");
  EXPECT_EQ(translator.GetLanguageName(2), u"s2");
}

TEST_F(TranslatorTest, LanguageOutsideTheLibraryIsIgnored) {
  ASSERT_TRUE(Load("TestLang3x200"));
  translator.SetLanguage(1);
  // Index 3 equals the count, so the valid range is 0 to 2; no value outside it changes the
  // language.
  for (int index : {3, -1, 127, INT_MIN, INT_MAX}) {
    translator.SetLanguage(index);
    EXPECT_EQ(translator.Language(), 1) << index;
  }
}

TEST_F(TranslatorTest, SmallerLibraryBringsTheLanguageIntoRange) {
  ASSERT_TRUE(Load("TestLang3x200"));
  // Language 2 has no place in a two-language library, so it is pulled back to the last one, 1; id
  // 5 then reads 1 × 200 + 5 = 205.
  translator.SetLanguage(2);
  // A new name reloads at once while a library is loaded.
  translator.SetDllName("TestLang2.dll");
  EXPECT_TRUE(translator.LibraryLoaded());
  EXPECT_EQ(translator.LanguageCount(), 2);
  EXPECT_EQ(translator.Language(), 1);
  EXPECT_EQ(translator.GetString(5, 0), u"s205");
  EXPECT_FALSE(IsResident("TestLang3x200"));
}

TEST_F(TranslatorTest, NewNameDoesNotLoadWhileNoLibraryIsLoaded) {
  translator.SetDllName("TestLang3x200.dll");
  EXPECT_FALSE(translator.LibraryLoaded());
  EXPECT_EQ(translator.GetString(1, 0), u"<missing>");
}

TEST_F(TranslatorTest, MaxLengthCutsTheText) {
  ASSERT_TRUE(Load("TestLang3x200"));
  // A positive length shorter than the text cuts it. A length of 0, a negative length, or one at
  // least as long as the text leaves the text whole.
  EXPECT_EQ(translator.GetString(kEsci, 3), u"Esc");
  EXPECT_EQ(translator.GetString(kEsci, 0), u"Esci");
  EXPECT_EQ(translator.GetString(kEsci, 4), u"Esci");
  EXPECT_EQ(translator.GetString(kEsci, 10), u"Esci");
  EXPECT_EQ(translator.GetString(kEsci, -1), u"Esci");
}

TEST_F(TranslatorTest, LongTextKeepsItsFirst254Characters) {
  ASSERT_TRUE(Load("TestLang3x200"));
  EXPECT_EQ(translator.GetString(kLongText, 0), LongText().substr(0, 254));
  translator.SetIsUnicode(false);
  EXPECT_EQ(translator.GetString(kLongText, 0), LongText().substr(0, 254));
}

TEST_F(TranslatorTest, NarrowLoaderGivesTheSameTexts) {
  ASSERT_TRUE(Load("TestLang3x200"));
  translator.SetIsUnicode(false);
  EXPECT_FALSE(translator.IsUnicode());
  // Switching the loader while a library is loaded changes no text, non-ASCII characters included.
  EXPECT_EQ(translator.GetString(kNonAscii, 0), NonAsciiText());
  EXPECT_EQ(translator.GetLanguageName(1), u"s200");
  translator.SetIsUnicode(true);
  EXPECT_EQ(translator.GetString(kNonAscii, 0), NonAsciiText());
}

TEST_F(TranslatorTest, MissingTextsAskTheHandlerWithTheTextId) {
  ASSERT_TRUE(Load("TestLang3x200"));
  struct Case {
    int language;
    int id;
    const char* why;
  };
  // The handler gets the id the caller asked for, not the string id. For language 2, 0x10000 - 400
  // = 65136 becomes 400 + 65136 = 65536, one past the 16-bit range, yet the handler sees 65136.
  for (Case c : {Case{1, kAbsentOffset, "no entry"}, Case{0, kEmptyText, "empty text"},
                 Case{0, -1, "before the first string id"},
                 Case{2, 0x10000 - 400, "past the last 16-bit string id"}}) {
    translator.SetLanguage(c.language);
    missing.clear();
    EXPECT_EQ(translator.GetString(c.id, 0), u"<missing>") << c.why;
    EXPECT_EQ(missing, std::vector<int>{c.id}) << c.why;
  }
}

TEST_F(TranslatorTest, LanguageNameOutsideTheLibraryIsTheMissingTextForIdZero) {
  ASSERT_TRUE(Load("TestLang3x200"));
  // An index outside the library has no block, so the miss is reported as id 0, the id of a
  // language name.
  for (int index : {-1, 3, INT_MIN}) {
    missing.clear();
    EXPECT_EQ(translator.GetLanguageName(index), u"<missing>") << index;
    EXPECT_EQ(missing, std::vector<int>{0}) << index;
  }
}

TEST_F(TranslatorTest, WithoutHandlerMissingTextIsEmpty) {
  translator.OnMissingString = nullptr;
  ASSERT_TRUE(Load("TestLang3x200"));
  EXPECT_EQ(translator.GetString(kAbsentOffset, 0), u"");
  EXPECT_EQ(translator.GetLanguageName(-1), u"");
}

TEST_F(TranslatorTest, WithoutLibraryEveryTextIsMissingAndOneLanguageIsCounted) {
  translator.OnMissingString = nullptr;
  // A name that finds no library and an empty name both fail and leave a problem text. Both fall
  // back to one language of one string, with language 0.
  for (const char* name : {"NoSuchLanguages.dll", ""}) {
    translator.SetDllName(name);
    EXPECT_FALSE(translator.LoadLanguageLibrary()) << name;
    EXPECT_FALSE(translator.LibraryProblem().empty()) << name;
    EXPECT_EQ(translator.LanguageCount(), 1);
    EXPECT_EQ(translator.StringsPerLanguage(), 1);
    EXPECT_EQ(translator.Language(), 0);
    EXPECT_EQ(translator.GetString(0, 0), u"");
    EXPECT_EQ(translator.GetString(kEsci, 0), u"");
    EXPECT_EQ(translator.GetLanguageName(0), u"");
  }
}

TEST_F(TranslatorTest, FreeingKeepsTheLanguageAndMissesEveryText) {
  ASSERT_TRUE(Load("TestLang3x200"));
  translator.SetLanguage(2);
  // The counts fall back to one, but the chosen language stays 2, so reloading the same library
  // reads 2 × 200 + 3 = 403 again.
  translator.FreeLanguageLibrary();
  EXPECT_FALSE(IsResident("TestLang3x200"));
  EXPECT_EQ(translator.LanguageCount(), 1);
  EXPECT_EQ(translator.StringsPerLanguage(), 1);
  EXPECT_EQ(translator.Language(), 2);
  EXPECT_EQ(translator.GetString(0, 0), u"<missing>");
  ASSERT_TRUE(translator.LoadLanguageLibrary());
  EXPECT_EQ(translator.GetString(3, 0), u"s403");
}

TEST_F(TranslatorTest, LibraryWithoutCountsHasOneLanguageOfOneString) {
  ASSERT_TRUE(Load("TestLang3x200"));
  translator.SetLanguage(2);
  // The new library lacks both counts, so it loads as one language of one string. The language
  // goes back to 0, and each id is its own string id.
  ASSERT_TRUE(Load("TestLangNoCounts"));
  EXPECT_EQ(translator.LanguageCount(), 1);
  EXPECT_EQ(translator.StringsPerLanguage(), 1);
  EXPECT_EQ(translator.Language(), 0);
  EXPECT_NE(translator.LibraryProblem().find("_MaxLanguages"), std::string::npos);
  EXPECT_NE(translator.LibraryProblem().find("_MaxStrings"), std::string::npos);
  EXPECT_EQ(translator.GetLanguageName(0), u"s0");
  EXPECT_EQ(translator.GetString(0, 0), u"s0");
  EXPECT_EQ(translator.GetString(kEsci, 0), u"Esci");
}

struct RefusedCase {
  const char* library;
  const char* problem;  // a part of LibraryProblem()
};

// Makes the parameterized test names show the library instead of the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.library; }

class RefusedLibraryTest : public TranslatorTest,
                           public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLibraryTest, IsFreedAndLeavesNoLibrary) {
  const RefusedCase& c = GetParam();
  // A working library is loaded first, so the test shows that refusing the next one also leaves no
  // library loaded and resets the language to 0.
  ASSERT_TRUE(Load("TestLang3x200"));
  translator.SetLanguage(2);
  EXPECT_FALSE(Load(c.library));
  EXPECT_FALSE(translator.LibraryLoaded());
  EXPECT_FALSE(IsResident(c.library));
  EXPECT_NE(translator.LibraryProblem().find(c.problem), std::string::npos)
      << translator.LibraryProblem();
  EXPECT_EQ(translator.LanguageCount(), 1);
  EXPECT_EQ(translator.StringsPerLanguage(), 1);
  EXPECT_EQ(translator.Language(), 0);
  EXPECT_EQ(translator.GetString(kEsci, 0), u"<missing>");
  EXPECT_EQ(translator.GetLanguageName(0), u"<missing>");
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, RefusedLibraryTest,
    ::testing::Values(RefusedCase{"TestLangNoTable", "_StringTable"},
                      RefusedCase{"TestLangBrokenTable", "past the end"},
                      RefusedCase{"TestLangNoLanguages", "reports 0 languages"},
                      RefusedCase{"TestLangNegativeLanguages", "reports -3 languages"},
                      RefusedCase{"TestLangNoStrings", "reports 0 strings"},
                      RefusedCase{"TestLangTooManyStrings", "16-bit"}));

TEST(TranslatorLifetime, DestroyingTheTranslatorFreesTheLibrary) {
  {
    TTranslator translator;
    translator.SetDllName("TestLang3x200.dll");
    ASSERT_TRUE(translator.LoadLanguageLibrary());
    EXPECT_TRUE(IsResident("TestLang3x200"));
  }
  // Leaving the scope destroys the translator, and that alone must release the library.
  EXPECT_FALSE(IsResident("TestLang3x200"));
}

TEST(TranslatorProperties, ResourceSetsNameLoaderAndHandler) {
  TTranslator translator;
  EXPECT_TRUE(translator.IsUnicode());
  std::vector<int> missing;
  TTranslator::TMissingStringEvent handler = [&](Component*, int id, std::u16string&) {
    missing.push_back(id);
  };
  // Each property takes one value type: a string for DllName, a bool for IsUnicode, and a
  // MethodRef holding a TMissingStringEvent for OnMissingString.
  EXPECT_TRUE(translator.SetProperty("DllName", std::string("TestLang3x200.dll")));
  EXPECT_TRUE(translator.SetProperty("IsUnicode", false));
  EXPECT_TRUE(translator.SetProperty("OnMissingString", MethodRef{"Missing", handler}));
  EXPECT_EQ(translator.DllName(), "TestLang3x200.dll");
  EXPECT_FALSE(translator.IsUnicode());
  ASSERT_TRUE(translator.LoadLanguageLibrary());
  translator.GetString(kAbsentOffset, 0);
  EXPECT_EQ(missing, std::vector<int>{kAbsentOffset});

  // A value of another type, or a name that is not a settable property such as Language, is
  // refused and leaves the earlier values in place.
  EXPECT_FALSE(translator.SetProperty("IsUnicode", 1LL));
  EXPECT_FALSE(translator.SetProperty("DllName", 5LL));
  EXPECT_FALSE(translator.SetProperty("OnMissingString", MethodRef{"Other", 5}));
  EXPECT_FALSE(translator.SetProperty("Language", 1LL));
  EXPECT_EQ(translator.DllName(), "TestLang3x200.dll");
  EXPECT_FALSE(translator.IsUnicode());
}

}  // namespace
