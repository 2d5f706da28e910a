/*
 * Converts between doubles and text the way the program writes numbers: 15 significant digits, the
 * locale's decimal separator unless one is forced, and an E exponent for very large or small
 * values. FloatToText gets rounded digits and an exponent from SignificantDigits and then places
 * the separator; TextToFloat checks the syntax itself and rewrites the number with '.' for
 * from_chars. TruncateToInt clamps instead of overflowing.
 */
#include "NumberText.h"

#include <atomic>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace vzt {

namespace {

// '\0' means none is forced; the atomic lets one thread set it while another reads it.
std::atomic<char> forced_separator{'\0'};

constexpr int kSignificantDigits = 15;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool BeyondLargestDouble(std::string_view number) {
  double ignored = 0;
  return std::from_chars(number.data(), number.data() + number.size(), ignored).ec ==
         std::errc::result_out_of_range;
}

// Digits and the decimal exponent of value = 0.d1d2d3... * 10^exponent, rounded to 15
// significant digits, trailing zeros removed.
void SignificantDigits(double magnitude, std::string& digits, int& exponent) {
  char buf[64];
  // Fourteen digits after the point give 15 significant ones: 1234.5 becomes
  // "1.23450000000000e+03".
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                           kSignificantDigits - 1);
  std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t e = s.find('e');
  digits.clear();
  for (char c : s.substr(0, e))
    if (IsDigit(c)) digits.push_back(c);
  // The largest doubles round up to 1.79769313486232E308, past the range, and that text
  // could not be read back; they are rounded down to ...231 instead.
  if (BeyondLargestDouble(s)) --digits.back();
  int sciExponent = 0;
  std::string_view exp = s.substr(e + 1);
  // from_chars does not accept a leading '+'.
  if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), sciExponent);
  // The scientific form is d1.d2... * 10^e, so this form's exponent is one more: 1234.5 gives
  // digits "12345" and exponent 4.
  exponent = sciExponent + 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace

char DecimalSeparator() {
  char forced = forced_separator.load();
  if (forced != '\0') return forced;
  const std::lconv* lc = std::localeconv();
  // Only a one-byte decimal point can be used; a longer one falls back to '.'.
  if (lc && lc->decimal_point && lc->decimal_point[0] != '\0' && lc->decimal_point[1] == '\0')
    return lc->decimal_point[0];
  return '.';
}

void SetDecimalSeparator(char separator) { forced_separator.store(separator); }

std::string FloatToText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Also catches -0, which compares equal to 0.
  if (value == 0) return "0";

  std::string digits;
  int exponent = 0;
  SignificantDigits(std::fabs(value), digits, exponent);

  const char sep = DecimalSeparator();
  std::string out = value < 0 ? "-" : "";
  // Example: 1e16 has exponent 17 and prints "1E16"; 0.0001 has exponent -3 and stays "0.0001",
  // but 0.00001 prints "1E-5".
  if (exponent > kSignificantDigits || exponent < -3) {
    out += digits[0];
    if (digits.size() > 1) {
      out += sep;
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent - 1);
  } else if (exponent <= 0) {
    out += '0';
    out += sep;
    // 0.05 has exponent -1: one zero follows the separator, giving "0.05".
    out.append(static_cast<std::size_t>(-exponent), '0');
    out += digits;
  } else {
    const auto whole = static_cast<std::size_t>(exponent);
    if (digits.size() <= whole) {
      out += digits;
      // 1200 has digits "12" and exponent 4, so two zeros fill the whole part.
      out.append(whole - digits.size(), '0');
    } else {
      out.append(digits, 0, whole);
      out += sep;
      out.append(digits, whole);
    }
  }
  return out;
}

std::optional<double> TextToFloat(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  const char sep = DecimalSeparator();
  std::string normal;  // the same number spelled for from_chars
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  bool anyDigit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i, anyDigit = true) normal += text[i];
  // Only the current separator is accepted: with ',' in force, "1,5" reads as 1.5 and "1.5" is
  // rejected.
  if (i < text.size() && text[i] == sep) {
    normal += '.';
    for (++i; i < text.size() && IsDigit(text[i]); ++i, anyDigit = true) normal += text[i];
  }
  // ",5" and "5," pass; a lone separator or sign does not.
  if (!anyDigit) return std::nullopt;

  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    normal += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    bool expDigit = false;
    for (; i < text.size() && IsDigit(text[i]); ++i, expDigit = true) normal += text[i];
    if (!expDigit) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;

  double value = 0;
  auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  // Out-of-range text such as "1e400" gives nothing.
  if (res.ec != std::errc() || res.ptr != normal.data() + normal.size()) return std::nullopt;
  return negative ? -value : value;
}

int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  // Clamped, as a cast of an out-of-range double is undefined; other values truncate toward zero,
  // so -2.7 gives -2.
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

}  // namespace vzt
