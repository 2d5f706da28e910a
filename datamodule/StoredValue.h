#pragma once

namespace vzt {

class TQorNumber;

// What a parameter will hold when a user value is set, worked out by converting the value
// both ways without writing anything.
struct StoredValue {
  enum Change {
    Exact,          // the value itself
    ClampedToLimit, // the value is outside the parameter's limits
    ClampedToByte,  // inside the limits, but its byte cannot hold it: the nearest it can
    RoundedToStep,  // the nearest value of the parameter's step
    NotWritable,    // the conversion has no raw value for it (not in a table, zero denominator)
  };
  Change change;
  double value;  // the user value the parameter will hold; unset when NotWritable
};

StoredValue PredictStoredValue(TQorNumber& item, double user);

// The same for the built wave's probe-disconnected time, in seconds: the time as typed and
// as read in hundredths.
StoredValue PredictDisconnectedTime(double typedSeconds, long long hundredths);

// Two user values that read the same as the general number form shows them.
bool SameUserValue(double a, double b);

}  // namespace vzt
