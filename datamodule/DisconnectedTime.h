#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vzt {

class TQorNumber;

// The time the lambda probe stays disconnected in the built wave, as the controller keeps it
// in two bytes: R, a count of 5.12-second periods that includes a last, partial one, and V,
// the length of that last period in 20-ms ticks, where V = 0 stands for a whole period.
// All of it is integer arithmetic in hundredths of a second, so that any time the bytes can
// hold comes back exactly as it was typed.
struct DisconnectedTimeWrite {
  enum Byte { Periods, Ticks };  // NRipetizioniTri (R), NVolteTri (V)
  Byte byte;
  int value;
  bool operator==(const DisconnectedTimeWrite&) const = default;
};

inline constexpr const char* kDisconnectedPeriodsItem = "NRipetizioniTri";
inline constexpr const char* kDisconnectedTicksItem = "NVolteTri";

// The most whole periods a time may take before it is cut.
inline constexpr int kMaxWholePeriods = 117;

// A typed time in hundredths of a second: blanks around it, a sign, digits with '.' or ',' as
// the decimal separator, an optional exponent. Decimals past the second are cut; magnitudes
// beyond the range saturate. Nothing when the text is not a number.
std::optional<long long> ParseDisconnectedHundredths(std::string_view text);

// The writes that store a time, in the order they are made: R, then V, then R once more when
// there is a partial period. A negative time stores 0; a time beyond 117 whole periods
// writes R = 117 and V = 0 only.
std::vector<DisconnectedTimeWrite> DisconnectedTimeWrites(long long hundredths);

// (R - 1) x 5.12 s + V x 0.02 s, or (R - 1) x 5.12 s + 5.12 s when V is 0; R = V = 0 is 0.
long long DisconnectedHundredths(int periods, int ticks);

// Hundredths as the general number form shows them: no trailing zeros, the regional
// decimal separator ("1.5", "12.24", "128").
std::string DisconnectedTimeText(long long hundredths);

// The time the two items hold, read through them.
long long ReadDisconnectedHundredths(TQorNumber& periods, TQorNumber& ticks);
// Stores a time through the items' SetInt, in the order above. Every write is made even when
// one fails (each item reports its own failure); true when all of them succeeded.
bool WriteDisconnectedHundredths(TQorNumber& periods, TQorNumber& ticks, long long hundredths);

}  // namespace vzt
