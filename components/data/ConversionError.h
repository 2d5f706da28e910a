#pragma once

#include "components/data/SerialData.h"

namespace vzt {

// A conversion's error code instead of a user value.
inline bool IsConversionError(double user) { return user == kNotInTable || user == kZeroDenominator; }

}  // namespace vzt
