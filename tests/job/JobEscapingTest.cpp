/*
 * Checks the three job-text escapers against a set of awkward texts: each output must hold nothing
 * its format's readers reject, and UnescapeJobText must give the original back. Plain ASCII and
 * empty text pass unchanged, the exact escapes are pinned down, and malformed escapes decode to
 * themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixtures/AwkwardJobTexts.h"
#include "job/JobEscaping.h"

using namespace vzt;
using vzt::test::AwkwardJobTexts;

namespace {

// Bytes are read as unsigned so UTF-8 bytes from 0x80 up are not taken for control characters.
bool HasControl(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool BlankAtAnEnd(const std::string& text) {
  return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

struct Format {
  const char* name;
  std::function<std::string(std::string_view)> escape;
  // What the format's readers must never see in a value.
  std::function<bool(const std::string& escaped)> unsafe;
};

// The configuration file is the strictest reader: it also rejects any byte from 0x80 up, so
// non-ASCII text is escaped byte by byte, as ż becomes \xC5\xBC below.
const Format kFormats[] = {
    {"configuration file", EscapeForConfigurationFile,
     [](const std::string& e) {
       for (unsigned char c : e)
         if (c >= 0x80 || c == '"' || c == '\'' || c == ';' || c == '#' || c == '[' || c == ']' || c == '=')
           return true;
       return HasControl(e) || BlankAtAnEnd(e);
     }},
    {"restore index", EscapeForRestoreIndex, [](const std::string& e) { return HasControl(e); }},
    {"recording header", EscapeForRecordingHeader,
     [](const std::string& e) {
       return HasControl(e) || BlankAtAnEnd(e) || e.find_first_of("\",;") != std::string::npos;
     }},
};

TEST(JobEscapingTest, EveryFormatKeepsEveryTextSafeAndWhole) {
  for (const Format& format : kFormats)
    for (const auto& awkward : AwkwardJobTexts()) {
      SCOPED_TRACE(std::string(format.name) + ": " + awkward.what);
      const std::string escaped = format.escape(awkward.text);
      EXPECT_FALSE(format.unsafe(escaped)) << escaped;
      // One unescaper serves all three formats, so each escaper must produce only escapes it reads
      // back.
      EXPECT_EQ(UnescapeJobText(escaped), awkward.text);
    }
}

TEST(JobEscapingTest, PlainTextStaysReadable) {
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    EXPECT_EQ(format.escape("Mario Rossi AB 123 CD"), "Mario Rossi AB 123 CD");
    EXPECT_EQ(format.escape(""), "");
  }
  EXPECT_EQ(EscapeForRestoreIndex("Łódź 汽车"), "Łódź 汽车");
  EXPECT_EQ(EscapeForRecordingHeader("Łódź 汽车"), "Łódź 汽车");
}

TEST(JobEscapingTest, EscapesAreTheDocumentedOnes) {
  EXPECT_EQ(EscapeForRestoreIndex("a\\b\nc\rd\te"), "a\\\\b\\nc\\rd\\te");
  EXPECT_EQ(EscapeForConfigurationFile(" ;x=\"ż\" "), "\\x20\\x3Bx\\x3D\\x22\\xC5\\xBC\\x22\\x20");
  EXPECT_EQ(EscapeForRecordingHeader(" a,b "), "\\x20a\\x2Cb\\x20");
}

// A backslash without a known escape, or \x without two hex digits, is kept as written; hex digits
// may be lower case, and two backslashes before n read back as one backslash and n because the
// pair is taken first.
TEST(JobEscapingTest, UnknownEscapesStayAsTheyAre) {
  const struct {
    const char* stored;
    const char* read;
  } cases[] = {
      {"\\q", "\\q"},       {"\\", "\\"},         {"a\\", "a\\"},    {"\\x4", "\\x4"},
      {"\\xZZ", "\\xZZ"},   {"\\x41", "A"},       {"\\x4a", "J"},    {"\\\\n", "\\n"},
      {"\\x5C\\x5C", "\\\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnescapeJobText(c.stored), c.read) << c.stored;
}

}  // namespace
