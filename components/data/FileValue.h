#pragma once

#include "components/data/SerialData.h"

namespace vzt {

// The user value a file keeps for an item's raw value: the value as the windows show it
// (rounded to the item's step) when that converts back to the same raw value, otherwise the
// shortest decimal number that does, so that loading the file restores the byte exactly.
// Values without user units (error results of the conversion) are returned as they are.
double FileValueOf(TQorSerialData& item, int raw);

// Whether loading `user` into the item (limits off, as a load does) gives back the raw
// value the item holds in its bits for `raw`.
bool ConvertsBackTo(TQorSerialData& item, double user, int raw);

}  // namespace vzt
