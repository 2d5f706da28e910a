/*
 * Predicts what the controller will hold after a typed value is written, so a caller can tell
 * whether that value survives unchanged. PredictStoredValue converts the user value to raw, fits
 * the raw value into the item's bits, converts it back and names the cause of any difference.
 * PredictDisconnectedTime does the same for the disconnected time, which is written as a pair of
 * period and tick values. Values are compared through their printed text, so a difference smaller
 * than the printed precision counts as exact.
 */
#include "cli/StoredValue.h"

#include <algorithm>

#include "components/data/SerialData.h"
#include "datamodule/DisconnectedTime.h"
#include "platform/NumberText.h"

namespace vzt {

namespace {

double WithinLimits(const TQorNumber& item, double user) {
  // Limits apply only when they are enabled and not both zero. A 0..0 range means no limits, and
  // the value passes through unchanged.
  const bool limited = !item.DisableLimits && (item.ValueMin() != 0 || item.ValueMax() != 0);
  if (!limited) return user;
  return user > item.ValueMax() ? item.ValueMax() : user < item.ValueMin() ? item.ValueMin() : user;
}

// The raw value nearest to raw that the item's bits hold, as a write takes it.
int HeldRaw(const TQorNumber& item, int raw) {
  const int full = item.FullMask();
  // For a signed item with a full mask of 255, the range is -(256)/2 = -128 up to 255/2 = 127.
  if (item.Signed()) return std::clamp(raw, -(full + 1) / 2, full / 2);
  return std::clamp(raw, 0, item.DataMask());
}

}  // namespace

bool IsConversionError(double user) { return user == kNotInTable || user == kZeroDenominator; }

bool SameUserValue(double a, double b) { return FloatToText(a) == FloatToText(b); }

StoredValue PredictStoredValue(TQorNumber& item, double user) {
  const int raw = item.ConvertValueToEcu(user, nullptr);
  if (raw == kNotInTable || raw == kZeroDenominator) return {StoredValue::NotWritable, 0};
  const int held = HeldRaw(item, raw);
  const double stored = item.ConvertValueToUser(held);
  if (SameUserValue(stored, user)) return {StoredValue::Exact, stored};
  // The checks go from the most specific cause. A raw value that did not fit the bits is reported
  // before a limit, and a value that passed both counts as rounded to the item's step.
  if (held != raw) return {StoredValue::ClampedToByte, stored};
  if (!SameUserValue(WithinLimits(item, user), user)) return {StoredValue::ClampedToLimit, stored};
  return {StoredValue::RoundedToStep, stored};
}

StoredValue PredictDisconnectedTime(double typedSeconds, long long hundredths) {
  int periods = 0, ticks = 0;
  for (const DisconnectedTimeWrite& w : DisconnectedTimeWrites(hundredths))
    (w.byte == DisconnectedTimeWrite::Periods ? periods : ticks) = w.value;
  const double stored = static_cast<double>(DisconnectedHundredths(periods, ticks)) / 100;
  const double longest = static_cast<double>(DisconnectedHundredths(kMaxWholePeriods, 0)) / 100;
  if (SameUserValue(stored, typedSeconds)) return {StoredValue::Exact, stored};
  // Outside 0..longest, the typed time cannot be held, so the change is reported as a limit clamp
  // rather than rounding.
  if (typedSeconds < 0 || typedSeconds > longest) return {StoredValue::ClampedToLimit, stored};
  return {StoredValue::RoundedToStep, stored};
}

}  // namespace vzt
