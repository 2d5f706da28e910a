#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vzt {

// The pieces of a recording's text, always with '.' as the decimal point whatever the
// locale, so that spreadsheets and scripts read them as they are.

// Appends a value with up to `digits` significant digits ("0.431373", "1500").
void AppendNumber(std::string& out, double value, int digits);
std::optional<double> ParseNumber(std::string_view text);

// Local time with milliseconds and the UTC offset: 2026-12-12T18:05:00.123+01:00.
std::string IsoLocalTime(std::int64_t wallMs);
std::optional<std::int64_t> ParseIsoTime(std::string_view text);

void AppendHex(std::string& out, std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view text);

// Splits one row at ','; fields are never quoted in a recording.
std::vector<std::string_view> SplitFields(std::string_view line);

// The first lines of every recording and its column header row.
inline constexpr std::string_view kRecordingMagic = "# vzt905 live recording";
std::string ColumnHeaderRow();

}  // namespace vzt
