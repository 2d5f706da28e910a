/*
 * Maps a locale name to an interface language index by its two-letter prefix, and picks the
 * starting language from the first non-empty value of LC_ALL, LC_MESSAGES and LANG, falling back
 * to Italian.
 */
#include "components/translator/InitialLanguage.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace vzt {

namespace {

constexpr std::string_view kCodes[] = {"it", "en", "pl", "es"};  // in language order

std::string Lowercase(std::string_view text) {
  std::string out;
  for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view MessagesLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

}  // namespace

std::optional<int> LanguageOfCode(std::string_view code) {
  const std::string lower = Lowercase(code);
  for (int i = 0; i < static_cast<int>(std::size(kCodes)); ++i)
    if (lower == kCodes[i]) return i;
  return std::nullopt;
}

// With no separator, find_first_of gives npos and substr keeps the whole name, so "es" maps
// directly; "C" and "POSIX" match no code.
std::optional<int> LanguageOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  return LanguageOfCode(locale.substr(0, locale.find_first_of("_.@")));
}

int InitialLanguage() { return LanguageOfLocale(MessagesLocale()).value_or(kLanguageItalian); }

}  // namespace vzt
