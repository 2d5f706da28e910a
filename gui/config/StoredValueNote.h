#pragma once

#include <QString>

namespace vzt {

class TQorNumber;
class TTranslator;

// What a window says when the item holds another value than the one typed (clamped to the
// limits, rounded to the step, what its byte holds), in the words of the command-line tool:
// "Overlap Time: 3 s is beyond the limits (0 to 1 s); stored 1 s". Empty when it holds the
// value typed.
QString StoredValueNote(TTranslator* translator, const QString& caption, TQorNumber& item, double typed);

}  // namespace vzt
