/*
 * Maps configuration-window parameters to the text ids of their caption labels through one fixed
 * table, and turns an id into the translator's text. ParameterCaption builds on ParameterCaptionId
 * and falls back to the parameter's own name, so it returns some text for every parameter.
 */
#include "datamodule/ParameterCaptions.h"

#include "components/translator/Translator.h"
#include "platform/StringResources.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// One table row: a parameter's component name and the id of its caption's text.
struct CaptionRow {
  std::string_view parameter;
  int textId;
};

// The caption labels of the configuration window's fields, by the parameter each is bound to:
// the one place a parameter's caption is declared (the window, the differences and the
// report read it here).
constexpr CaptionRow kCaptions[] = {
    {"TipoAccensione", Id(TextId::IgnitionType)},       {"TipoSegnaleGiri", Id(TextId::RpmSignalType)},      {"TipoCambio", Id(TextId::ChangeoverType)},
    {"TemperaturaPerCambio", Id(TextId::ChangeoverTemperature)}, {"GiriPerCambio", Id(TextId::ChangeoverRpm)},        {"TempoDiCicchetto", Id(TextId::PrimingTime)},
    {"TempoSovrapposizione", Id(TextId::OverlapTime)}, {"RitardoLetturaSonda", Id(TextId::LambdaReadingDelay)},  {"TipoCommutatore", Id(TextId::SelectorType)},
    {"TipoSensore", Id(TextId::LevelSensorType)},          {"TipoTPS", Id(TextId::TpsType)},              {"TipoSondaLambda", Id(TextId::ProbeType)},
    {"TipoEmulazione", Id(TextId::EmulationType)},       {"PosizioneInAffondata", Id(TextId::FullThrottlePosition)}, {"TPSPerAffondata", Id(TextId::FullThrottleTps)},
    {"GiriCutOff", Id(TextId::CutOffRpm)},           {"PosizioneInCutoff", Id(TextId::CutOffActuatorPosition)},    {"PosizioneDefault", Id(TextId::FixedDefaultPosition)},
    {"MaxAperturaAttuatore", Id(TextId::MaxActuatorOpening)}, {"MinAperturaAttuatore", Id(TextId::MinActuatorOpening)}, {"GiriFuoriGiri", Id(TextId::OverRevRpm)},
    {"IsteresiMinTPS", Id(TextId::MinTpsHysteresis)},
};

}  // namespace

std::optional<int> ParameterCaptionId(std::string_view parameter) {
  // Exact, case-sensitive match scanned in table order; a name not in the table gives nothing.
  for (const auto& row : kCaptions)
    if (row.parameter == parameter) return row.textId;
  return std::nullopt;
}

std::u16string ParameterCaption(TTranslator* translator, std::string_view parameter) {
  // Translated text is used only with an id, a translator and a non-empty result; otherwise the
  // name itself is returned, so "IsteresiMinTPS" with no translator gives u"IsteresiMinTPS".
  if (const auto id = ParameterCaptionId(parameter); id && translator)
    if (std::u16string text = translator->GetString(*id, 0); !text.empty()) return text;
  return AnsiToWide(parameter);
}

}  // namespace vzt
