/*
 * Escapes job texts byte by byte for three kinds of file, and reads any of them back with one
 * function. Escape writes backslash, line feed, carriage return and tab as two-character escapes
 * and other control bytes as \xHH with upper-case digits; a per-file predicate picks further bytes
 * for \xHH and is told whether the byte is first or last, so that only blanks at the edges are
 * caught. UnescapeJobText accepts either case of hex digit.
 */
#include "job/JobEscaping.h"

#include <functional>
#include <optional>

namespace vzt {

namespace {

using NeedsEscape = std::function<bool(unsigned char byte, bool atEdge)>;

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

void AppendHexEscape(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

std::string Escape(std::string_view text, const NeedsEscape& needsEscape) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // A one-byte text is at both edges. In a recording header " a " becomes "\x20a\x20", while the
    // inner blank of "a b" stays.
    const bool atEdge = i == 0 || i + 1 == text.size();
    // The backslash is doubled before anything else, so a typed "\x41" is written as "\\x41" and
    // reads back as "\x41" rather than "A".
    if (byte == '\\') out += "\\\\";
    else if (byte == '\n') out += "\\n";
    else if (byte == '\r') out += "\\r";
    else if (byte == '\t') out += "\\t";
    else if (IsControl(byte) || needsEscape(byte, atEdge)) AppendHexEscape(out, byte);
    else out += static_cast<char>(byte);
  }
  return out;
}

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The byte of "\xHH" at the start of `text`, if it is one.
std::optional<char> HexEscapeAt(std::string_view text) {
  if (text.size() < 4 || text[1] != 'x') return std::nullopt;
  const auto high = HexDigit(text[2]), low = HexDigit(text[3]);
  if (!high || !low) return std::nullopt;
  return static_cast<char>(*high * 16 + *low);
}

std::optional<char> SimpleEscape(char c) {
  switch (c) {
    case '\\': return '\\';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return std::nullopt;
  }
}

}  // namespace

std::string EscapeForConfigurationFile(std::string_view text) {
  return Escape(text, [](unsigned char byte, bool atEdge) {
    // Bytes from 0x80 up are escaped one at a time, so a two-byte UTF-8 character becomes two \xHH
    // escapes that unescaping joins again.
    return byte >= 0x80 || (atEdge && byte == ' ') || byte == '"' || byte == '\'' || byte == ';' ||
           byte == '#' || byte == '[' || byte == ']' || byte == '=';
  });
}

std::string EscapeForRestoreIndex(std::string_view text) {
  // Here only the escapes every file shares apply: backslash, the three named escapes and the
  // other control bytes.
  return Escape(text, [](unsigned char, bool) { return false; });
}

std::string EscapeForRecordingHeader(std::string_view text) {
  return Escape(text, [](unsigned char byte, bool atEdge) {
    return (atEdge && byte == ' ') || byte == '"' || byte == ',' || byte == ';';
  });
}

std::string UnescapeJobText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    // A backslash as the last byte has nothing after it to escape, so it is copied as it is.
    if (text.front() != '\\' || text.size() < 2) {
      out += text.front();
      text.remove_prefix(1);
    } else if (const auto simple = SimpleEscape(text[1])) {
      out += *simple;
      text.remove_prefix(2);
    } else if (const auto byte = HexEscapeAt(text)) {
      out += *byte;
      text.remove_prefix(4);
    } else {
      out += text.front();
      text.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace vzt
