/*
 * Formats and parses the text pieces of a recording: numbers, local times with their UTC offset,
 * packet bytes in hex, comma-split fields and the column row. Each parse function accepts exactly
 * what its writing counterpart produces and returns nullopt otherwise, so the reader takes back
 * what the writer wrote. TextOfSecond keeps a per-thread cache of the date and zone text for one
 * second, so the many rows within that second format the date only once. UtcSeconds turns
 * broken-down fields into epoch seconds, both to find the local offset and to parse a time back.
 */
#include "recorder/CsvText.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "recorder/LiveColumns.h"

namespace vzt {

// to_chars ignores the locale, so the decimal point is always '.'; e.g. 0.4313725 with 6 digits
// gives "0.431373".
void AppendNumber(std::string& out, double value, int digits) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                               digits);
  out.append(buffer, r.ptr);
}

std::optional<double> ParseNumber(std::string_view text) {
  // Empty text is reported separately from bad text, so callers can treat an empty field as "no
  // value".
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "1.5x" is rejected; "inf" and "nan" parse but fail the
  // isfinite test.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

namespace {

// Formatting the date is the slow part of a row; rows come many to a second, so the text
// of the current second is kept.
struct SecondText {
  // No real second equals this, so the first call always formats.
  std::int64_t second = INT64_MIN;
  std::string date;  // up to and including the seconds
  std::string zone;  // +01:00
};

void Pad(std::string& out, long value, int width) {
  char buffer[24];
  // Only the magnitude is written; the caller supplies the sign, e.g. offset -330 min gives "-",
  // then 5 → "05", then 30 → "30": "-05:30".
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value < 0 ? -value : value);
  for (int n = static_cast<int>(r.ptr - buffer); n < width; ++n) out += '0';
  out.append(buffer, r.ptr);
}

// Seconds since the epoch of a broken-down UTC time, as timegm has it (which not every
// system does); a day past the month's end runs into the next month.
std::int64_t UtcSeconds(const std::tm& t) {
  using namespace std::chrono;
  const sys_days date = year{t.tm_year + 1900} / month{static_cast<unsigned>(t.tm_mon + 1)} /
                        day{static_cast<unsigned>(t.tm_mday)};
  // The day count is widened to 64 bits before multiplying by 86400.
  return std::int64_t{date.time_since_epoch().count()} * 86400 + t.tm_hour * 3600 + t.tm_min * 60 +
         t.tm_sec;
}

const SecondText& TextOfSecond(std::int64_t second) {
  // thread_local gives each thread its own cache, so threads never overwrite each other's text.
  thread_local SecondText cached;
  if (cached.second == second) return cached;
  const std::time_t t = static_cast<std::time_t>(second);
  std::tm local{};
  localtime_r(&t, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  cached.second = second;
  cached.date = date;
  // The local fields read as if UTC, minus the real epoch second, give the zone offset; local
  // 19:05 for 18:05 UTC gives 3600 s, so 60 min and "+01:00".
  const long offset = static_cast<long>((UtcSeconds(local) - t) / 60);
  cached.zone = offset < 0 ? "-" : "+";
  Pad(cached.zone, offset / 60, 2);
  cached.zone += ':';
  Pad(cached.zone, offset % 60, 2);
  return cached;
}

std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  // Running past the end or meeting any non-digit fails.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string IsoLocalTime(std::int64_t wallMs) {
  // Floor division: -1 ms gives (-1 - 999) / 1000 = -1 s, then -1 - (-1000) = 999 ms, so the
  // milliseconds always stay in 0..999.
  const std::int64_t second = wallMs >= 0 ? wallMs / 1000 : (wallMs - 999) / 1000;
  const SecondText& s = TextOfSecond(second);
  std::string out = s.date;
  out += '.';
  // Always three digits, e.g. 5 ms gives "005".
  Pad(out, static_cast<long>(wallMs - second * 1000), 3);
  out += s.zone;
  return out;
}

// 9999-01-01T00:00:00Z: from here on a zone's offset could carry a time into a year of five
// digits.
constexpr std::int64_t kYear9999Ms = 253370764800000;

// Reads back exactly what IsoLocalTime writes: YYYY-MM-DDTHH:MM:SS.mmm+HH:MM.
std::optional<std::int64_t> ParseIsoTime(std::string_view text) {
  // 19 characters of date and time, 4 of ".mmm" and 6 of "+HH:MM" make 29.
  if (text.size() != 29) return std::nullopt;
  const char separators[][2] = {{4, '-'}, {7, '-'}, {10, 'T'}, {13, ':'}, {16, ':'}, {19, '.'},
                                {26, ':'}};
  for (const auto& [at, c] : separators)
    if (text[static_cast<std::size_t>(at)] != c) return std::nullopt;
  if (text[23] != '+' && text[23] != '-') return std::nullopt;
  const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2),
             hour = Digits(text, 11, 2), minute = Digits(text, 14, 2),
             second = Digits(text, 17, 2), ms = Digits(text, 20, 3),
             zoneHours = Digits(text, 24, 2), zoneMinutes = Digits(text, 27, 2);
  if (!year || !month || !day || !hour || !minute || !second || !ms || !zoneHours || !zoneMinutes)
    return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 ||
      *second > 60 || *zoneHours > 23 || *zoneMinutes > 59)
    return std::nullopt;
  std::tm utc{};
  utc.tm_year = *year - 1900;
  utc.tm_mon = *month - 1;
  utc.tm_mday = *day;
  utc.tm_hour = *hour;
  utc.tm_min = *minute;
  utc.tm_sec = *second;
  // The offset is subtracted, so 18:05 at +01:00 gives 17:05 UTC.
  const std::int64_t offset = (*zoneHours * 60 + *zoneMinutes) * 60 * (text[23] == '-' ? -1 : 1);
  const std::int64_t ms_since_epoch = (UtcSeconds(utc) - offset) * 1000 + *ms;
  // Only times IsoLocalTime writes in four-digit years in any zone: none before the epoch
  // (no recording is older), none from the year 9999 on.
  if (ms_since_epoch < 0 || ms_since_epoch >= kYear9999Ms) return std::nullopt;
  return ms_since_epoch;
}

void AppendHex(std::string& out, std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
}

std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view text) {
  // Odd lengths fail; empty text gives an empty packet.
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    // from_chars accepts either letter case; the ptr check rejects a pair whose second character
    // is not a hex digit, such as "a-".
    if (r.ec != std::errc() || r.ptr != text.data() + i + 2) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    // "a,,b" yields three fields, "a," two with the last empty, and an empty line one empty field.
    fields.push_back(line.substr(start, comma == std::string_view::npos ? line.npos : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// The reader requires this row exactly, so renaming a column or unit in kLiveColumns makes files
// written before the change unreadable.
std::string ColumnHeaderRow() {
  std::string row = "time,seconds (s)";
  for (const LiveColumn& c : kLiveColumns) {
    row += ',';
    row += c.item;
    row += " (";
    row += c.unit;
    row += ')';
  }
  row += ",packet (hex)";
  return row;
}

}  // namespace vzt
