/*
 * Compares configuration parameters between two sides, each a function that gives a ParameterValue
 * per item: HeldValue for what the item holds now, FileValue for what loading a file would write.
 * Differences walks the module's components in order, keeps the writable addressed parameters that
 * have a file key, and compares bits where both sides have them, text otherwise. Differing values
 * of enumerated and flag parameters are then rewritten as words. ConfigurationFile decrypts a file
 * into a text buffer and serves it as an ini file, and DifferencesAsText renders the result as
 * tab-separated lines.
 */
#include "restorepoints/ConfigurationCompare.h"

#include <tuple>

#include "components/data/ConversionError.h"
#include "components/data/SerialData.h"
#include "components/storage/MemIniData.h"
#include "configfile/Container.h"
#include "configfile/TextBuffer.h"
#include "datamodule/OwnFileKeys.h"
#include "datamodule/ParameterChoices.h"
#include "datamodule/SerialDataModule.h"
#include "platform/NumberText.h"
#include "platform/StringResources.h"
#include "datamodule/ParameterCaptions.h"
#include "datamodule/ParameterWords.h"
#include "platform/Utf8Path.h"

namespace vzt {

namespace {

bool IsConfigurationParameter(const TQorNumber& item) {
  return item.ByAddress && !item.ReadOnly && !item.FileKeyName.empty();
}

// An enumerated parameter by its entries, a flag byte by its check boxes: as the window
// shows them.
void PutInWords(ParameterDifference& d, TTranslator* translator, const ParameterValue& a,
                const ParameterValue& b) {
  if (IsChoiceParameter(d.name)) {
    d.a = ChoiceWordsOfText(translator, d.name, d.a);
    d.b = ChoiceWordsOfText(translator, d.name, d.b);
  } else if (!FlagBitsOf(d.name).empty() && a.bits && b.bits) {
    std::tie(d.a, d.b) = FlagChangeWords(translator, d.name, *a.bits, *b.bits);
  }
}

}  // namespace

std::string LoadKey(TQorNumber& item, TCustomIniFile& file) {
  if (item.Name() == "NPassiPrimoMagroPower" &&
      file.ValueExists(item.FileSection, kOwnFileKeyPrimoMagroPower))
    return kOwnFileKeyPrimoMagroPower;
  return item.FileKey();
}

ParameterValue HeldValue(TQorNumber& item) {
  const int raw = item.RawValue();
  const double user = item.ConvertValueToUser(raw);
  ParameterValue value;
  // Only the item's own bits count, so other parameters sharing the byte never make it differ.
  value.bits = raw & item.DataMask();
  // A value the conversion rejects still has its bits, so the comparison goes by bits and only the
  // shown text marks it.
  value.text = IsConversionError(user) ? "n.d. (raw " + std::to_string(raw & item.DataMask()) + ")"
                                   : FloatToText(user);
  return value;
}

ParameterValue FileValue(TQorNumber& item, TCustomIniFile& file) {
  ParameterValue value;
  const std::string key = LoadKey(item, file);
  if (!file.ValueExists(item.FileSection, key)) {
    // No bits here, so this side differs from any side that has bits.
    value.text = "(missing)";
    return value;
  }
  value.text = file.ReadString(item.FileSection, key, "");
  // Two reads with different defaults tell a number from text: "12.5" gives 12.5 both times, while
  // "abc" gives 0.0 and then 1.0, so the values differ.
  const double a = file.ReadFloat(item.FileSection, key, 0.0);
  const double b = file.ReadFloat(item.FileSection, key, 1.0);
  if (a != b) return value;  // not a number
  const bool keptLimits = item.DisableLimits;
  // Limits are off for the conversion, as for a load, so an out-of-range file value converts
  // instead of being refused. The old setting is put back afterwards.
  item.DisableLimits = true;
  bool clamped = false;
  const int raw = item.ConvertValueToHeldEcu(a, nullptr, &clamped);
  item.DisableLimits = keptLimits;
  // These two results mean the value has no byte; bits stay empty and the comparison falls back to
  // text.
  if (raw != kNotInTable && raw != kZeroDenominator) value.bits = raw & item.DataMask();
  return value;
}

std::vector<ParameterDifference> Differences(TSerialDataModule& module, const ParameterSide& a,
                                             const ParameterSide& b) {
  std::vector<ParameterDifference> differences;
  for (Component* component : module.Components()) {
    auto* item = dynamic_cast<TQorNumber*>(component);
    if (!item || !IsConfigurationParameter(*item)) continue;
    const ParameterValue va = a(*item), vb = b(*item);
    // Both with bits: equal bits. One with bits and one without: always a difference. Neither:
    // equal text. Example: held bits 5 against a file's "(missing)" differ.
    const bool same = (va.bits && vb.bits) ? *va.bits == *vb.bits
                                           : (!va.bits && !vb.bits && va.text == vb.text);
    if (same) continue;
    ParameterDifference d{item->Name(), item->FileKey(),
                          ParameterCaption(module.Translator(), item->Name()), va.text, vb.text,
                          item->MeasureUnit};
    PutInWords(d, module.Translator(), va, vb);
    differences.push_back(std::move(d));
  }
  return differences;
}

ConfigurationFile::ConfigurationFile() = default;
ConfigurationFile::~ConfigurationFile() = default;

std::unique_ptr<ConfigurationFile> ConfigurationFile::Open(const std::filesystem::path& file,
                                                           std::string& error) {
  // Plain new, because the constructor is private and make_unique cannot reach it.
  std::unique_ptr<ConfigurationFile> opened(new ConfigurationFile);
  opened->buffer_ = std::make_unique<TextBuffer>();
  if (const auto result = decrypt(file, *opened->buffer_); !result) {
    error = Utf8FromPath(file) + ": " + std::string(DescribeContainerFault(result.fault));
    return nullptr;
  }
  // buffer_ is declared before ini_, so ini_ is destroyed first and never outlives the buffer it
  // reads.
  opened->ini_ = std::make_unique<TMemIniData>(&opened->buffer_);
  // An empty error is how callers tell that the file opened.
  error.clear();
  return opened;
}

TCustomIniFile& ConfigurationFile::Ini() { return *ini_; }

std::string DifferencesAsText(const std::vector<ParameterDifference>& differences,
                              const std::string& headingA, const std::string& headingB) {
  std::string text = "parameter\tkey\t" + headingA + "\t" + headingB + "\tunit\n";
  for (const auto& d : differences)
    text += Utf8(d.caption) + "\t" + d.key + "\t" + d.a + "\t" + d.b + "\t" + d.unit + "\n";
  return text;
}

}  // namespace vzt
