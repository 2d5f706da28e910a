/*
 * Reads the version block that the build stores as a section of the program file and answers
 * lookups in it. FileVersionOf reads the section and Parse splits it into name and value pairs
 * kept in values_. FirstTranslation turns the translation list into an eight-digit key, and
 * FileVersionText builds the FileVersion path from that key. Any failure along the way ends in the
 * "not available" text instead of an error.
 */
#include "gui/main/VersionInfo.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "gui/main/ElfSection.h"

namespace vzt {

namespace {

bool SameText(std::string_view a, std::string_view b) {
  // The comparison ignores case byte by byte; the cast to unsigned char keeps std::tolower defined
  // for bytes above 127.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view NextLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  // When no newline remains, the whole rest is consumed, so the loop in Parse ends after the last
  // line.
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  // Drops a trailing carriage return, so blocks with CRLF line ends still match the header and
  // give values without it.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string_view NextWord(std::string_view& text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  std::size_t end = 0;
  while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
  std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

// One 16-bit word written in hexadecimal.
std::optional<unsigned> HexWord(std::string_view word) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  // The whole word must be hex digits up to 0xFFFF: "04e4x" stops early at x and is rejected, and
  // so is "10000".
  if (word.empty() || ec != std::errc() || end != word.data() + word.size() || value > 0xFFFF)
    return std::nullopt;
  return value;
}

}  // namespace

bool VersionInfo::Parse(std::string_view block) {
  values_.clear();
  // Everything from the first NUL on is ignored; with no NUL, find returns npos and substr keeps
  // the whole block.
  block = block.substr(0, block.find('\0'));
  if (NextLine(block) != kHeaderLine) return false;
  while (!block.empty()) {
    const std::string_view line = NextLine(block);
    const std::size_t equals = line.find('=');
    // Lines without '=' or with an empty name are skipped. A value may be empty, and duplicate
    // names are all kept, so Value returns the first of them.
    if (equals == std::string_view::npos || equals == 0) continue;
    values_.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
  }
  return true;
}

std::optional<std::string> VersionInfo::Value(std::string_view path) const {
  for (const auto& [name, value] : values_)
    if (SameText(name, path)) return value;
  return std::nullopt;
}

std::optional<std::string> VersionInfo::FirstTranslation() const {
  const std::optional<std::string> list = Value("\\VarFileInfo\\Translation");
  if (!list) return std::nullopt;
  std::string_view words = *list;
  const std::optional<unsigned> language = HexWord(NextWord(words));
  const std::optional<unsigned> codePage = HexWord(NextWord(words));
  if (!language || !codePage) return std::nullopt;
  // Eight hex digits plus the terminating NUL. Each value is at most 0xFFFF, so it fills exactly
  // four digits: 0x410 and 0x4e4 give "041004e4".
  char digits[9];
  std::snprintf(digits, sizeof digits, "%04x%04x", *language, *codePage);
  return std::string(digits);
}

std::string VersionInfo::FileVersionText() const {
  const std::optional<std::string> translation = FirstTranslation();
  if (!translation) return kNotAvailable;
  const std::optional<std::string> version = Value("\\StringFileInfo\\" + *translation + "\\FileVersion");
  // An empty FileVersion counts as missing.
  return version && !version->empty() ? *version : kNotAvailable;
}

std::string VersionInfo::FileVersionOf(const std::string& path) {
  const std::optional<std::string> block = ReadElfSection(path, kSectionName, kMaxBlockSize);
  VersionInfo info;
  if (!block || !info.Parse(*block)) return kNotAvailable;
  return info.FileVersionText();
}

// /proc/self/exe is the Linux link to the running executable, so the program reads its own
// section.
std::string VersionInfo::ProgramFileVersion() { return FileVersionOf("/proc/self/exe"); }

}  // namespace vzt
