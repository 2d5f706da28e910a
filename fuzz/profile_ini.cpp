// The profile INI writer over any existing file: one WriteString of a fuzzed entry.
// - Every other line of the file is still there, in order: a write replaces at most one
//   line and adds at most two (a section header and the entry).
// - An entry with a line break is refused and leaves the file byte for byte as it was.
// - A well-formed entry (names without blanks around them, no "]" in the section, no "="
//   in the name, nothing that reads as a comment or a header) reads back as written.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "components/storage/IniText.h"
#include "components/storage/ProfileIniFile.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzInput.h"

namespace {

using vzt::TStrings;

bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool WellFormed(const std::string& section, const std::string& name, const std::string& value) {
  if (HoldsLineBreak(section) || HoldsLineBreak(name) || HoldsLineBreak(value)) return false;
  if (vzt::TrimBlanks(section) != section || vzt::TrimBlanks(name) != name) return false;
  if (section.find(']') != std::string::npos || name.find('=') != std::string::npos) return false;
  return name.empty() || (name.front() != ';' && name.front() != '[');
}

// The lines both files share at the start and at the end; what is left in between is what
// the write changed.
void CheckOnlyTheEntryChanged(const TStrings& before, const TStrings& after) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  const std::size_t removed = before.size() - prefix - suffix;
  const std::size_t added = after.size() - prefix - suffix;
  // Nothing (the same line again), one line replaced, or one or two lines added.
  FUZZ_CHECK(removed <= 1 && added <= 2);
  if (removed == 1) FUZZ_CHECK(added == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vzt::fuzz::FuzzInput input(data, size);
  const std::string section = input.CountedText();
  const std::string name = input.CountedText();
  const std::string value = input.CountedText();
  const std::string content = input.RestText();

  const std::string path = vzt::fuzz::ScratchFolder() + "/profile.ini";
  vzt::fuzz::WriteWholeFile(path, content);
  vzt::TProfileIniFile file(path);
  file.WriteString(section, name, value);
  const std::string written = vzt::fuzz::ReadWholeFileOrAbort(path);

  if (HoldsLineBreak(section) || HoldsLineBreak(name) || HoldsLineBreak(value)) {
    FUZZ_CHECK(file.Failed() && written == content);
    return 0;
  }
  FUZZ_CHECK(!file.Failed());
  CheckOnlyTheEntryChanged(vzt::SplitLines(content), vzt::SplitLines(written));
  if (WellFormed(section, name, value)) {
    FUZZ_CHECK(file.ReadString(section, name, "\n") == vzt::TrimBlanks(value));
  }
  return 0;
}
