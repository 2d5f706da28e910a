// The language of a first start, from the codes and the locale.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "components/translator/InitialLanguage.h"

using namespace vzt;

namespace {

// A code names a language only when it is exactly two letters, compared without regard to case:
// "EN" matches, while "eng", "e" and "en_GB" do not. "de" is two letters but not a language the
// program speaks.
TEST(InitialLanguageTest, CodesNameTheFourLanguages) {
  struct Case {
    const char* code;
    std::optional<int> language;
  };
  const Case cases[] = {
      {"it", kLanguageItalian}, {"en", kLanguageEnglish}, {"pl", kLanguagePolish},
      {"es", kLanguageSpanish}, {"EN", kLanguageEnglish}, {"de", std::nullopt},
      {"", std::nullopt},       {"eng", std::nullopt},    {"e", std::nullopt},
      {"en_GB", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageOfCode(c.code), c.language) << c.code;
}

// The language is the part before the first '_', '.' or '@', so "en_GB@euro" gives English and
// "es.UTF-8" gives Spanish. "_PL" leaves that part empty, and "esperanto" is too long to be a
// code.
TEST(InitialLanguageTest, LocaleNamesGiveTheirLanguage) {
  struct Case {
    const char* locale;
    std::optional<int> language;
  };
  const Case cases[] = {
      {"pl_PL.UTF-8", kLanguagePolish}, {"es", kLanguageSpanish},
      {"en_GB@euro", kLanguageEnglish}, {"it_IT", kLanguageItalian},
      {"es.UTF-8", kLanguageSpanish},   {"de_DE.UTF-8", std::nullopt},
      {"C", std::nullopt},              {"C.UTF-8", std::nullopt},
      {"POSIX", std::nullopt},          {"", std::nullopt},
      {"_PL", std::nullopt},            {"esperanto", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageOfLocale(c.locale), c.language) << c.locale;
}

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides, even when
// the program does not speak its language.
TEST(InitialLanguageTest, TheFirstSetLocaleVariableDecides) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    int language;
  };
  // With none set, the result is Italian. An empty value is skipped like an unset one, but a set
  // value naming an unknown language, such as "de_DE" or "C", also gives Italian instead of
  // falling through to LANG.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, kLanguageItalian},
      {nullptr, nullptr, "pl_PL.UTF-8", kLanguagePolish},
      {nullptr, "es_ES.UTF-8", "pl_PL.UTF-8", kLanguageSpanish},
      {"en_US.UTF-8", "es_ES.UTF-8", "pl_PL.UTF-8", kLanguageEnglish},
      {"", "", "es_ES", kLanguageSpanish},
      {"de_DE.UTF-8", nullptr, "en_US.UTF-8", kLanguageItalian},
      {nullptr, "C", "en_US.UTF-8", kLanguageItalian},
      {nullptr, nullptr, "fr_FR", kLanguageItalian},
  };
  // A null value removes the variable, so each case starts from exactly the three settings it
  // lists.
  auto put = [](const char* name, const char* value) {
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  };
  for (const Case& c : cases) {
    put("LC_ALL", c.lcAll);
    put("LC_MESSAGES", c.lcMessages);
    put("LANG", c.lang);
    EXPECT_EQ(InitialLanguage(), c.language)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
  // Removes all three variables so that later tests do not inherit the last case's locale.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
}

}  // namespace
