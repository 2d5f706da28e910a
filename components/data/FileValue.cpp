#include "components/data/ConversionError.h"
#include "components/data/FileValue.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace vzt {

namespace {

// The raw value as the item's bits hold it: masked, sign-extended when signed.
int HeldBits(const TQorSerialData& item, int raw) {
  raw &= item.DataMask();
  if (!item.Signed()) return raw;
  const int bits = item.DataLength() == 2 ? 16 : 8;
  const int sign = 1 << (bits - 1);
  return ((raw & ((1 << bits) - 1)) ^ sign) - sign;
}

// The user value before rounding to the item's step.
double UnroundedUserValue(TQorSerialData& item, int raw) {
  const double step = item.Precision();
  item.SetPrecision(0);
  const double user = item.ConvertValueToUser(raw);
  item.SetPrecision(step);
  return user;
}

// `value` rounded to `digits` significant digits, as the text of that many digits reads.
std::optional<double> WithDigits(double value, int digits) {
  char text[64];
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
  if (written.ec != std::errc()) return std::nullopt;
  double parsed = 0;
  const auto read = std::from_chars(text, written.ptr, parsed);
  if (read.ec != std::errc()) return std::nullopt;
  return parsed;
}

// One unit in the last of `digits` significant digits of `value`.
double LastDigitUnit(double value, int digits) {
  const int exponent = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
  return std::pow(10.0, exponent - digits + 1);
}

std::optional<double> ShortestConvertingBack(TQorSerialData& item, double exact, int raw) {
  constexpr int kMostDigits = 15;  // what the file's number text carries
  for (int digits = 1; digits <= kMostDigits; ++digits) {
    const auto near = WithDigits(exact, digits);
    if (!near) return std::nullopt;
    const double unit = LastDigitUnit(*near, digits);
    // The nearest text of this length, then its neighbours: the byte's range of values
    // need not be centred on the exact value.
    for (double candidate : {*near, *near - unit, *near + unit}) {
      const auto tidy = WithDigits(candidate, digits);
      if (tidy && ConvertsBackTo(item, *tidy, raw)) return *tidy;
    }
  }
  return std::nullopt;
}

}  // namespace

bool ConvertsBackTo(TQorSerialData& item, double user, int raw) {
  const bool keptLimits = item.DisableLimits;
  item.DisableLimits = true;
  const int back = item.ConvertValueToEcu(user, nullptr);  // no merge: nothing is read
  item.DisableLimits = keptLimits;
  return back == HeldBits(item, raw);
}

double FileValueOf(TQorSerialData& item, int raw) {
  const double rounded = item.ConvertValueToUser(raw);
  if (IsConversionError(rounded) || ConvertsBackTo(item, rounded, raw)) return rounded;
  const double exact = UnroundedUserValue(item, raw);
  if (IsConversionError(exact) || !std::isfinite(exact)) return rounded;
  return ShortestConvertingBack(item, exact, raw).value_or(rounded);
}

}  // namespace vzt
