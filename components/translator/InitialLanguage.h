#pragma once

#include <optional>
#include <string_view>

namespace vzt {

// The interface languages, in the language library's order.
enum InterfaceLanguage : int {
  kLanguageItalian = 0,
  kLanguageEnglish = 1,
  kLanguagePolish = 2,
  kLanguageSpanish = 3,
};

// The language a two-letter code names ("it", "en", "pl", "es", any case); nothing for any
// other text.
std::optional<int> LanguageOfCode(std::string_view code);

// The language of a locale name ("pl_PL.UTF-8", "es", "en_GB@euro"); nothing when it is not
// one of the program's, "C" and "POSIX" included.
std::optional<int> LanguageOfLocale(std::string_view locale);

// The language of a start with no saved choice: the language of the user's locale for
// messages when the program speaks it, else Italian. The locale is the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty, as the C library takes it.
int InitialLanguage();

}  // namespace vzt
