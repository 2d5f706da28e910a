/*
 * Converts restore reasons to and from the words that index entries use, through one table read in
 * both directions. Also gives the program's version text and the identification record as hex.
 */
#include "restorepoints/RestorePoint.h"

#include <array>

namespace vzt {

namespace {

struct ReasonWord {
  RestoreReason reason;
  std::string_view name;
};

constexpr std::array<ReasonWord, 4> kReasonWords = {{
    {RestoreReason::Connect, "connect"},
    {RestoreReason::BeforeLoad, "before-load"},
    {RestoreReason::BeforeErase, "before-erase"},
    {RestoreReason::BeforeRestore, "before-restore"},
}};

}  // namespace

std::string_view ReasonName(RestoreReason reason) {
  for (const auto& word : kReasonWords)
    if (word.reason == reason) return word.name;
  // A value missing from the table falls back to the first reason's word.
  return "connect";
}

std::optional<RestoreReason> ReasonFromName(std::string_view name) {
  for (const auto& word : kReasonWords)
    if (word.name == name) return word.reason;
  // Matching is exact and case-sensitive; any other word gives no reason.
  return std::nullopt;
}

std::string ProgramVersionText() { return VZT_PROGRAM_VERSION; }

std::string IdentificationHex(std::span<const unsigned char> record) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(record.size() * 2);
  for (unsigned char byte : record) {
    // High nibble first, so the byte 0x3A becomes "3a".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

}  // namespace vzt
