#include "cli/CliTexts.h"

#include <cstdio>

#include "cli/TerminalHost.h"
#include "components/translator/Translator.h"
#include "languages/EnglishTexts.h"

namespace vzt {

namespace {

// %1..%9 replaced by the arguments in one pass, so that an argument holding "%2" (a file
// name) stays as it is; a placeholder with no argument stays too.
std::string Fill(const std::string& text, const std::vector<std::string_view>& args) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool placeholder = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
    const std::size_t arg = placeholder ? static_cast<std::size_t>(text[i + 1] - '1') : 0;
    if (placeholder && arg < args.size()) {
      out += args[arg];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string_view EnglishText(CliText id) { return EnglishTextOf(Id(id)); }

std::string CliTexts::Template(CliText id) const {
  const std::u16string text = translator_ ? translator_->GetString(Id(id), 0) : std::u16string();
  return text.empty() ? std::string(EnglishText(id)) : ToUtf8(text);
}

std::string CliTexts::Get(CliText id, std::initializer_list<std::string_view> args) const {
  return Fill(Template(id), std::vector<std::string_view>(args));
}

std::string CliTexts::Get(const CliMessage& message) const {
  return Fill(Template(message.id), std::vector<std::string_view>(message.args.begin(), message.args.end()));
}

void PrintError(const std::string& sentence) { std::fprintf(stderr, "error: %s\n", sentence.c_str()); }

void PrintWarning(const std::string& sentence) { std::fprintf(stderr, "warning: %s\n", sentence.c_str()); }

void PrintMessage(const std::string& sentence) { std::fprintf(stderr, "%s\n", sentence.c_str()); }

}  // namespace vzt
