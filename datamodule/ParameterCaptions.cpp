#include "datamodule/ParameterCaptions.h"

#include "components/translator/Translator.h"
#include "platform/StringResources.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

struct CaptionRow {
  std::string_view parameter;
  int textId;
};

// The caption labels of the configuration window's fields, by the parameter each is bound to.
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

std::u16string ParameterCaption(TTranslator* translator, std::string_view parameter) {
  for (const auto& row : kCaptions) {
    if (row.parameter != parameter || !translator) continue;
    std::u16string text = translator->GetString(row.textId, 0);
    if (!text.empty()) return text;
  }
  return AnsiToWide(parameter);
}

}  // namespace vzt
