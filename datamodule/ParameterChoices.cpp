/*
 * Fixed tables tie enumerated parameters to runs of consecutive text ids, and flag-byte parameters
 * to the masks shown as check boxes; lookups scan them by parameter name.
 */
#include "datamodule/ParameterChoices.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// The ids run from texts.first for texts.count entries: TipoSensore's user value 2 is the text
// with id Id(TextId::LevelSensorA) + 2.
struct ChoiceRow {
  std::string_view parameter;
  ChoiceTexts texts;
};

// clang-format off
constexpr ChoiceRow kChoices[] = {
  {"TipoAccensione",  {Id(TextId::Ignition4Cyl), 6}},
  {"TipoSegnaleGiri", {Id(TextId::RpmSignalStandard), 2}},
  {"TipoCambio",      {Id(TextId::ChangeoverDeceleration), 3}},
  {"TipoCommutatore", {Id(TextId::SelectorPushButton), 2}},
  {"TipoSensore",     {Id(TextId::LevelSensorA), 3}},
  {"TipoTPS",         {Id(TextId::TpsLinear0To5), 6}},
  {"TipoSondaLambda", {Id(TextId::Probe0To1V), 6}},
  {"TipoEmulazione",  {Id(TextId::EmulationProbeDisconnected), 3}},
};

constexpr FlagBitText kFlagConfigurazione[] = {{1, Id(TextId::EnableFullThrottle)}, {4, Id(TextId::CutOff)}, {8, Id(TextId::SetFixedDefault)}};
constexpr FlagBitText kFlagConfigurazione2[] = {{8, Id(TextId::EconomyDriving)}};
// clang-format on

}  // namespace

std::optional<ChoiceTexts> ChoicesOf(std::string_view parameter) {
  for (const ChoiceRow& row : kChoices)
    if (row.parameter == parameter) return row.texts;
  return std::nullopt;
}

std::span<const FlagBitText> FlagBitsOf(std::string_view parameter) {
  // Only these two flag parameters have check boxes; any other name gives an empty span, which
  // FlagBitTextId and the word builders treat as no flag parameter.
  if (parameter == "FlagConfigurazione") return kFlagConfigurazione;
  if (parameter == "FlagConfigurazione2") return kFlagConfigurazione2;
  return {};
}

std::optional<int> FlagBitTextId(std::string_view parameter, int mask) {
  for (const FlagBitText& bit : FlagBitsOf(parameter))
    if (bit.mask == mask) return bit.textId;
  return std::nullopt;
}

}  // namespace vzt
