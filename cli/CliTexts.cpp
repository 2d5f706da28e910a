/*
 * Provides the tool's messages in the chosen language. A text is looked up in the translator by
 * its id. It falls back to the built-in English when there is no translator or the lookup comes
 * back empty. Its numbered placeholders are then filled from the arguments. The print helpers
 * write single lines to stderr.
 */
#include "cli/CliTexts.h"

#include <cstdio>

#include "cli/TerminalHost.h"
#include "components/translator/Placeholders.h"
#include "components/translator/Translator.h"
#include "languages/EnglishTexts.h"

namespace vzt {

std::string_view EnglishText(CliText id) { return EnglishTextOf(Id(id)); }

std::string CliTexts::Template(CliText id) const {
  const std::u16string text = translator_ ? translator_->GetString(Id(id), 0) : std::u16string();
  // An empty translation counts as missing, so the English text is used.
  return text.empty() ? std::string(EnglishText(id)) : ToUtf8(text);
}

std::string CliTexts::Get(CliText id, std::initializer_list<std::string_view> args) const {
  return FillPlaceholders(Template(id), std::vector<std::string_view>(args));
}

std::string CliTexts::Get(const CliMessage& message) const {
  // The same as the list form, but with owned strings, so a message can be built before the
  // translator exists.
  return FillPlaceholders(Template(message.id), std::vector<std::string_view>(message.args.begin(), message.args.end()));
}

void PrintError(const std::string& sentence) { std::fprintf(stderr, "error: %s\n", sentence.c_str()); }

void PrintWarning(const std::string& sentence) { std::fprintf(stderr, "warning: %s\n", sentence.c_str()); }

void PrintMessage(const std::string& sentence) { std::fprintf(stderr, "%s\n", sentence.c_str()); }

}  // namespace vzt
