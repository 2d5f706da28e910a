/*
 * Converts a disconnected time between decimal text, whole hundredths, and two controller bytes: a
 * count of periods and a count of ticks. Parsing works on the typed digits, not on floating point;
 * it cuts after the second decimal and saturates at the long long maximum. DisconnectedTimeWrites
 * plans the byte writes and DisconnectedHundredths rebuilds the value from the bytes.
 * WriteDisconnectedHundredths and ReadDisconnectedHundredths apply these to the periods and ticks
 * items.
 */
#include "datamodule/DisconnectedTime.h"

#include <algorithm>
#include <limits>

#include "components/data/SerialData.h"
#include "platform/NumberText.h"

namespace vzt {

namespace {

using W = DisconnectedTimeWrite;

constexpr long long kHundredthsLimit = std::numeric_limits<long long>::max();
constexpr long long kHundredthsPerTick = 2;
constexpr long long kTicksPerPeriod = 256;
// 2 hundredths per tick times 256 ticks gives 512 hundredths per period.
constexpr long long kHundredthsPerPeriod = kHundredthsPerTick * kTicksPerPeriod;
constexpr int kDecimalsKept = 2;
// Far past the digits any saturated value needs, and small enough never to overflow.
constexpr long long kExponentLimit = 1'000'000;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == '.' || c == ','; }
bool IsSign(char c) { return c == '+' || c == '-'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A number as typed: all its digits, and how many of them stand before the decimal point
// once the exponent has moved it.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  long long point = 0;
};

std::optional<long long> ReadExponent(std::string_view text) {
  bool negative = false;
  if (!text.empty() && IsSign(text.front())) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  long long exponent = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    exponent = std::min(kExponentLimit, exponent * 10 + (c - '0'));
  }
  return negative ? -exponent : exponent;
}

std::optional<DecimalDigits> ReadDecimal(std::string_view text) {
  DecimalDigits number;
  std::size_t i = 0;
  if (i < text.size() && IsSign(text[i])) number.negative = text[i++] == '-';
  for (; i < text.size() && IsDigit(text[i]); ++i) number.digits += text[i];
  // point counts the digits before the separator, before any exponent shifts it.
  number.point = static_cast<long long>(number.digits.size());
  if (i < text.size() && IsSeparator(text[i]))
    for (++i; i < text.size() && IsDigit(text[i]); ++i) number.digits += text[i];
  if (number.digits.empty()) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const auto exponent = ReadExponent(text.substr(i + 1));
    if (!exponent) return std::nullopt;
    // For "1.5e2" the digits are "15" and point becomes 1 + 2 = 3.
    number.point += *exponent;
    i = text.size();
  }
  if (i != text.size()) return std::nullopt;
  return number;
}

// The digits up to the second decimal as one whole number; the rest is cut.
long long WholeHundredths(const DecimalDigits& number) {
  // With digits "15" and point 3, kept is 5, giving 1, 5, 0, 0, 0, so 15000 hundredths. A point of
  // -2 or lower makes kept zero or less, and the value is 0.
  const long long kept = number.point + kDecimalsKept;
  const auto typed = static_cast<long long>(number.digits.size());
  long long value = 0;
  for (long long i = 0; i < kept; ++i) {
    // Without this, an exponent near kExponentLimit on a zero value would run about a million
    // rounds.
    if (i >= typed && value == 0) break;  // zeros after zero stay zero
    const int digit = i < typed ? number.digits[static_cast<std::size_t>(i)] - '0' : 0;
    // Stops one step before value * 10 + digit would pass the limit and returns the limit instead.
    if (value > (kHundredthsLimit - digit) / 10) return kHundredthsLimit;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::optional<long long> ParseDisconnectedHundredths(std::string_view text) {
  const auto number = ReadDecimal(Trimmed(text));
  if (!number) return std::nullopt;
  const long long magnitude = WholeHundredths(*number);
  return number->negative ? -magnitude : magnitude;
}

std::vector<DisconnectedTimeWrite> DisconnectedTimeWrites(long long hundredths) {
  // Negative input counts as zero and an odd hundredth is dropped. For 1000 this gives 500 ticks,
  // so 1 period with 244 ticks, and the writes are periods 1, ticks 244, periods 2. Reading back
  // (2, 244) gives 512 + 488 = 1000.
  const long long ticks = std::max(0LL, hundredths) / kHundredthsPerTick;
  const long long periods = ticks / kTicksPerPeriod;
  // Saturates. (kMaxWholePeriods, 0) reads back as kMaxWholePeriods × 512.
  if (periods > kMaxWholePeriods) return {{W::Periods, kMaxWholePeriods}, {W::Ticks, 0}};
  const int wholePeriods = static_cast<int>(periods);
  const int lastTicks = static_cast<int>(ticks % kTicksPerPeriod);
  std::vector<W> writes = {{W::Periods, wholePeriods}, {W::Ticks, lastTicks}};
  // When ticks are not zero, the periods byte ends up counting the partial period too, which is
  // what DisconnectedHundredths expects.
  if (lastTicks != 0) writes.push_back({W::Periods, wholePeriods + 1});
  return writes;
}

// R = V = 0 needs no case of its own: (0 - 1) periods plus one whole period is 0.
long long DisconnectedHundredths(int periods, int ticks) {
  const long long beforeLast = (static_cast<long long>(periods) - 1) * kHundredthsPerPeriod;
  // Zero ticks means the last period is whole: (2, 0) gives 512 + 512 = 1024.
  return ticks != 0 ? beforeLast + ticks * kHundredthsPerTick : beforeLast + kHundredthsPerPeriod;
}

std::string DisconnectedTimeText(long long hundredths) {
  // Unsigned, so that the most negative value has a magnitude too.
  const auto bits = static_cast<unsigned long long>(hundredths);
  // The subtraction wraps modulo 2^64, so the most negative value still gets its true magnitude.
  const unsigned long long magnitude = hundredths < 0 ? 0ULL - bits : bits;
  std::string text = hundredths < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  const unsigned long long fraction = magnitude % 100;
  if (fraction != 0) {
    text += DecimalSeparator();
    text += static_cast<char>('0' + fraction / 10);
    // A trailing zero is dropped: 1050 becomes "10", the separator and "5", while 1005 keeps "05".
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

long long ReadDisconnectedHundredths(TQorNumber& periods, TQorNumber& ticks) {
  const int v = ticks.GetInt();
  const int r = periods.GetInt();
  return DisconnectedHundredths(r, v);
}

bool WriteDisconnectedHundredths(TQorNumber& periods, TQorNumber& ticks, long long hundredths) {
  bool allWritten = true;
  for (const W& write : DisconnectedTimeWrites(hundredths))
    allWritten = (write.byte == W::Periods ? periods : ticks).SetInt(write.value) && allWritten;
  return allWritten;
}

}  // namespace vzt
