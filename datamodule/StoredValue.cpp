/*
 * Predicts, without writing, what a parameter will hold for a typed value. It converts the value
 * to the raw held value and back. It then names the change by checking in a fixed order: exact,
 * byte clamp, limit clamp, then step rounding.
 */
#include "datamodule/StoredValue.h"

#include "components/data/SerialData.h"
#include "datamodule/DisconnectedTime.h"
#include "platform/NumberText.h"

namespace vzt {

// Compares the displayed texts, so values that differ only past the shown digits count as the
// same.
bool SameUserValue(double a, double b) { return FloatToText(a) == FloatToText(b); }

StoredValue PredictStoredValue(TQorNumber& item, double user) {
  bool clampedToByte = false;
  const int raw = item.ConvertValueToHeldEcu(user, nullptr, &clampedToByte);
  if (raw == kNotInTable || raw == kZeroDenominator) return {StoredValue::NotWritable, 0};
  const double stored = item.ConvertValueToUser(raw);
  if (SameUserValue(stored, user)) return {StoredValue::Exact, stored};
  // The byte clamp is checked before the limits, so a value that is both clamped and beyond the
  // limits is reported as ClampedToByte.
  if (clampedToByte) return {StoredValue::ClampedToByte, stored};
  if (item.BeyondLimits(user)) return {StoredValue::ClampedToLimit, stored};
  return {StoredValue::RoundedToStep, stored};
}

StoredValue PredictDisconnectedTime(double typedSeconds, long long hundredths) {
  int periods = 0, ticks = 0;
  // Turns the hundredths into the writes that would go out, keeping the last value for each of the
  // two bytes, and converts those back into seconds.
  for (const DisconnectedTimeWrite& w : DisconnectedTimeWrites(hundredths))
    (w.byte == DisconnectedTimeWrite::Periods ? periods : ticks) = w.value;
  const double stored = static_cast<double>(DisconnectedHundredths(periods, ticks)) / 100;
  const double longest = static_cast<double>(DisconnectedHundredths(kMaxWholePeriods, 0)) / 100;
  if (SameUserValue(stored, typedSeconds)) return {StoredValue::Exact, stored};
  if (typedSeconds < 0 || typedSeconds > longest) return {StoredValue::ClampedToLimit, stored};
  return {StoredValue::RoundedToStep, stored};
}

}  // namespace vzt
