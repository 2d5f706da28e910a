/*
 * Builds the note shown when an item holds a value other than the one typed. It compares the
 * stored value with the typed one as the user sees them, asks PredictStoredValue which change the
 * typed value would undergo, and picks one of three sentences for it. The sentence is then joined
 * to a suffix giving the stored value. Every sentence comes from the translator, with an English
 * fallback.
 */
#include "gui/config/StoredValueNote.h"

#include "components/data/SerialData.h"
#include "components/translator/Translator.h"
#include "datamodule/StoredValue.h"
#include "platform/NumberText.h"

namespace vzt {

namespace {

// The command-line tool's sentences, shared through the language library.
enum : int { kBeyondLimits = 300, kBeyondByte = 301, kOffStep = 302, kStoredInstead = 303, kLimitsRange = 361 };

// Falls back to the English text when no translator is given or the id has no text in the current
// language.
QString Text(TTranslator* translator, int id, const char* fallback) {
  const std::u16string text = translator ? translator->GetString(id, 0) : std::u16string();
  return text.empty() ? QString::fromUtf8(fallback) : QString::fromStdU16String(text);
}

QString WithUnit(const TQorNumber& item, double value) {
  QString text = QString::fromStdString(FloatToText(value));
  if (!item.MeasureUnit.empty()) text += " " + QString::fromStdString(item.MeasureUnit);
  return text;
}

}  // namespace

QString StoredValueNote(TTranslator* translator, const QString& caption, TQorNumber& item, double typed) {
  const double stored = item.GetDouble();
  // When the two values are equal as the user sees them, the note is empty.
  if (SameUserValue(stored, typed)) return {};
  const QString typedText = WithUnit(item, typed);
  QString what;
  // The predicted change of the typed value picks the sentence; exact and not-writable predictions
  // share the off-step sentence.
  switch (PredictStoredValue(item, typed).change) {
    case StoredValue::ClampedToLimit: {
      // Only the upper limit carries the unit, so the range reads "0 to 1 s" rather than repeating
      // it.
      const QString limits = Text(translator, kLimitsRange, "%1 to %2")
                                 .arg(QString::fromStdString(FloatToText(item.ValueMin())), WithUnit(item, item.ValueMax()));
      what = Text(translator, kBeyondLimits, "%1: %2 is beyond the limits (%3)").arg(caption, typedText, limits);
      break;
    }
    case StoredValue::ClampedToByte:
      what = Text(translator, kBeyondByte, "%1: %2 is beyond what its byte can hold").arg(caption, typedText);
      break;
    case StoredValue::RoundedToStep:
    case StoredValue::Exact:
    case StoredValue::NotWritable:
      what = Text(translator, kOffStep, "%1: %2 is not on the parameter's step").arg(caption, typedText);
      break;
  }
  return Text(translator, kStoredInstead, "%1; stored %2").arg(what, WithUnit(item, stored));
}

}  // namespace vzt
