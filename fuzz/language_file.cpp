// The language table generator's reader on any file content.
// - Every problem it reports names the file and a line of it.
// - A file it accepts holds every text id the program uses, once each, in ascending order,
//   each text between 1 and the buffers' limit of UTF-16 units.
// - An accepted file written out again (escapes and UTF-8) reads back to the same texts.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "languages/LanguageFile.h"
#include "languages/TextIds.h"

namespace {

constexpr char kPath[] = "fuzzed.txt";

// A last line without a newline counts as well: "a\nb" gives 2, "a\n" gives 1, "" gives 0.
std::size_t LineCount(std::string_view content) {
  std::size_t lines = 0;
  for (char c : content) lines += c == '\n';
  return lines + (!content.empty() && content.back() != '\n');
}

// The error must begin "fuzzed.txt:N:" with N a decimal line number between 1 and last_line.
void CheckErrorNamesALine(const std::string& error, std::size_t last_line) {
  const std::string prefix = std::string(kPath) + ":";
  FUZZ_CHECK(error.starts_with(prefix));
  const std::size_t colon = error.find(':', prefix.size());
  // colon > prefix.size() makes sure at least one digit sits between the two colons.
  FUZZ_CHECK(colon != std::string::npos && colon > prefix.size());
  const std::string digits = error.substr(prefix.size(), colon - prefix.size());
  // At most nine digits always fit in unsigned long, so stoul cannot throw here.
  FUZZ_CHECK(digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 10);
  const std::size_t line = std::stoul(digits);
  FUZZ_CHECK(line >= 1 && line <= last_line);
}

// Standard UTF-8 by code point range: U+00E9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// One text as a file line would spell it.
std::string Spelled(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    // Backslash, newline and tab are written as escapes, so each text stays on one line and no tab
    // inside it splits id from text.
    if (u == u'\\') {
      out += "\\\\";
    } else if (u == u'\n') {
      out += "\\n";
    } else if (u == u'\t') {
      out += "\\t";
    } else if (u >= 0xD800 && u <= 0xDBFF) {
      // A high surrogate must be followed by a low one; D83D DE00 combines to 0x10000 + (0x3D <<
      // 10) + 0x200 = 0x1F600.
      FUZZ_CHECK(i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF);
      AppendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      // A lone low surrogate breaks the property.
      FUZZ_CHECK(u < 0xDC00 || u > 0xDFFF);
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::size_t ProgramIdCount() { return std::size(vzt::kProgramTextIds); }

void CheckAccepted(const vzt::LanguageFile& file) {
  // Equal counts, every id a program id and ids strictly ascending together mean each program id
  // appears exactly once.
  FUZZ_CHECK(file.texts.size() == ProgramIdCount());
  std::string rewritten;
  for (std::size_t i = 0; i < file.texts.size(); ++i) {
    const vzt::LanguageText& t = file.texts[i];
    FUZZ_CHECK(vzt::IsProgramTextId(t.id));
    if (i > 0) FUZZ_CHECK(t.id > file.texts[i - 1].id);
    FUZZ_CHECK(!t.text.empty() && t.text.size() <= vzt::kMaxTextUnits);
    // Each text comes back as its id, a tab, its spelled text and a newline, the line form the
    // parser reads.
    rewritten += std::to_string(t.id) + "\t" + Spelled(t.text) + "\n";
  }
  std::vector<std::string> errors;
  const vzt::LanguageFile again = vzt::ParseLanguageFile(kPath, rewritten, errors);
  // The rewritten file must parse without errors into the same ids and texts, in the same order.
  FUZZ_CHECK(errors.empty());
  FUZZ_CHECK(again.texts.size() == file.texts.size());
  for (std::size_t i = 0; i < file.texts.size(); ++i)
    FUZZ_CHECK(again.texts[i].id == file.texts[i].id && again.texts[i].text == file.texts[i].text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  const vzt::LanguageFile file = vzt::ParseLanguageFile(kPath, content, errors);
  const std::size_t last_line = std::max<std::size_t>(1, LineCount(content));
  for (const std::string& error : errors) CheckErrorNamesALine(error, last_line);
  // A file is checked as accepted only when the parse reported no problems.
  if (errors.empty()) CheckAccepted(file);
  return 0;
}
