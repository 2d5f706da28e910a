/*
 * Implements an INI file that rereads the whole file on every call and rewrites it whole on every
 * change. Each operation loads the file as lines, finds a section as the span from its header to
 * the next header, finds a key line inside that span, edits the line list and stores it back with
 * CR LF line ends. Load and Store pass problems to NoteFailure, which keeps only the first
 * message. A missing file reads as empty, so the first write creates it.
 */
#include "components/storage/ProfileIniFile.h"

#include "components/storage/IniText.h"
#include "platform/WholeFile.h"

namespace vzt {

namespace {

// The section's own lines are header + 1 up to, but not including, end.
struct SectionRange {
  std::size_t header;
  std::size_t end;  // the next section's header, or the number of lines
};

struct KeyLine {
  std::string_view name;
  std::string_view value;
};

// Text after the first "]" is ignored, so " [ Main ] x" names "Main"; a "[" without any "]" is not
// a header.
std::optional<std::string_view> SectionNameOf(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimBlanks(line.substr(1, close - 1));
}

// The split is at the first "=", so "a = b=c" gives name "a" and value "b=c"; comment lines
// starting with ";", headers and lines without "=" are not keys.
std::optional<KeyLine> KeyLineOf(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() == ';' || SectionNameOf(line)) return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))};
}

// Returns lines.size() when no header lies at or after from.
std::size_t NextHeader(const TStrings& lines, std::size_t from) {
  while (from < lines.size() && !SectionNameOf(lines[from])) ++from;
  return from;
}

// Only the first section whose name matches (ignoring case) is found, so later sections of the
// same name are never read or changed; lines before the first header belong to no section.
std::optional<SectionRange> FindSection(const TStrings& lines, std::string_view section) {
  for (std::size_t i = NextHeader(lines, 0); i < lines.size(); i = NextHeader(lines, i + 1))
    if (SameTextIgnoringCase(*SectionNameOf(lines[i]), section))
      return SectionRange{i, NextHeader(lines, i + 1)};
  return std::nullopt;
}

// The first matching key in the span wins; later duplicates are left untouched.
std::optional<std::size_t> FindKey(const TStrings& lines, SectionRange range,
                                   std::string_view name) {
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    const auto key = KeyLineOf(lines[i]);
    if (key && SameTextIgnoringCase(key->name, name)) return i;
  }
  return std::nullopt;
}

// Where a new key goes: after the section's last line that is not blank, so that blank
// lines separating it from the next section stay where they are.
std::size_t EndOfContent(const TStrings& lines, SectionRange range) {
  // Example: header at 3, keys at 4 and 5, a blank line at 6, next header at 7: last ends as 5 and
  // the result is 6, ahead of the blank.
  std::size_t last = range.header;
  for (std::size_t i = range.header + 1; i < range.end; ++i)
    if (!TrimBlanks(lines[i]).empty()) last = i;
  return last + 1;
}

bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

TProfileIniFile::TProfileIniFile(std::string fileName, FileSync sync)
    : file_name_(std::move(fileName)), sync_(sync) {}

std::optional<TStrings> TProfileIniFile::Load() {
  FileReadResult read = ReadWholeFile(file_name_, kMaxIniFileSize);
  // A missing file is not a failure; it reads as no lines.
  if (read.status == FileReadStatus::Missing) return TStrings{};
  if (read.status == FileReadStatus::Failed) {
    NoteFailure(read.error);
    return std::nullopt;
  }
  return SplitLines(read.content);
}

bool TProfileIniFile::Store(const TStrings& lines) {
  std::string error;
  // Written with permissions 0644; sync_ decides whether the data is flushed to disk.
  if (WriteFileAtomically(file_name_, JoinLinesCrLf(lines), error, 0644, sync_)) return true;
  NoteFailure(error);
  return false;
}

void TProfileIniFile::NoteFailure(const std::string& error) {
  // Later failures are dropped so Error() reports the first one.
  if (error_.empty()) error_ = error;
}

std::string TProfileIniFile::ReadString(const std::string& section, const std::string& name,
                                        const std::string& defaultValue) {
  const auto lines = Load();
  if (!lines) return defaultValue;
  const auto range = FindSection(*lines, section);
  if (!range) return defaultValue;
  const auto at = FindKey(*lines, *range, name);
  if (!at) return defaultValue;
  // FindKey only returns lines KeyLineOf accepted, so the dereference holds.
  return std::string(KeyLineOf((*lines)[*at])->value);
}

void TProfileIniFile::WriteString(const std::string& section, const std::string& name,
                                  const std::string& value) {
  // A line break would cut the entry in two and could forge other keys.
  if (HoldsLineBreak(section) || HoldsLineBreak(name) || HoldsLineBreak(value)) {
    NoteFailure("line break in the entry " + name + " of " + file_name_);
    return;
  }
  auto lines = Load();
  // A failed load stops the write, so an unreadable file is never replaced by a file holding only
  // the new entry.
  if (!lines) return;
  const auto range = FindSection(*lines, section);
  if (!range) {
    // A new section goes at the very end of the file, with no blank line before its header.
    lines->push_back("[" + section + "]");
    lines->push_back(name + "=" + value);
  } else if (const auto at = FindKey(*lines, *range, name)) {
    std::string& line = (*lines)[*at];
    // The stored name keeps its spelling from the file; blanks around "=" and the line's leading
    // blanks are dropped.
    line = std::string(KeyLineOf(line)->name) + "=" + value;
  } else {
    const auto insertAt = static_cast<std::ptrdiff_t>(EndOfContent(*lines, *range));
    lines->insert(lines->begin() + insertAt, name + "=" + value);
  }
  // Store's result is not checked here; a failure is already noted for Failed().
  Store(*lines);
}

void TProfileIniFile::ReadSection(const std::string& section, TStrings& names) {
  names.clear();
  const auto lines = Load();
  if (!lines) return;
  const auto range = FindSection(*lines, section);
  if (!range) return;
  for (std::size_t i = range->header + 1; i < range->end; ++i)
    if (const auto key = KeyLineOf((*lines)[i])) names.emplace_back(key->name);
}

void TProfileIniFile::ReadSections(TStrings& sections) {
  sections.clear();
  const auto lines = Load();
  if (!lines) return;
  for (const std::string& line : *lines)
    if (const auto name = SectionNameOf(line)) sections.emplace_back(*name);
}

void TProfileIniFile::ReadSectionValues(const std::string& section, TStrings& values) {
  values.clear();
  const auto lines = Load();
  if (!lines) return;
  const auto range = FindSection(*lines, section);
  if (!range) return;
  for (std::size_t i = range->header + 1; i < range->end; ++i)
    if (const auto key = KeyLineOf((*lines)[i]))
      values.push_back(std::string(key->name) + "=" + std::string(key->value));
}

void TProfileIniFile::EraseSection(const std::string& section) {
  auto lines = Load();
  if (!lines) return;
  const auto range = FindSection(*lines, section);
  if (!range) return;
  // Removes the header and every line up to the next header, including blank lines that sat before
  // it.
  lines->erase(lines->begin() + static_cast<std::ptrdiff_t>(range->header),
               lines->begin() + static_cast<std::ptrdiff_t>(range->end));
  Store(*lines);
}

void TProfileIniFile::DeleteKey(const std::string& section, const std::string& name) {
  auto lines = Load();
  if (!lines) return;
  const auto range = FindSection(*lines, section);
  if (!range) return;
  const auto at = FindKey(*lines, *range, name);
  if (!at) return;
  // Only the first matching key line is removed.
  lines->erase(lines->begin() + static_cast<std::ptrdiff_t>(*at));
  Store(*lines);
}

void TProfileIniFile::UpdateFile() {}

}  // namespace vzt
