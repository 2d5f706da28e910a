/*
 * Gives the caption of the configuration window's field bound to a parameter, in the translator's
 * language. It scans a fixed table of parameter names and text ids, asks the translator for the
 * text of a matching row, and returns the first non-empty text; otherwise the parameter name
 * itself comes back through AnsiToWide.
 */
#include "session/ParameterCaptions.h"

#include "components/translator/Translator.h"
#include "platform/StringResources.h"

namespace vzt {

namespace {

struct CaptionRow {
  std::string_view parameter;
  int textId;
};

// The caption labels of the configuration window's fields, by the parameter each is bound to.
constexpr CaptionRow kCaptions[] = {
    {"TipoAccensione", 26},       {"TipoSegnaleGiri", 33},      {"TipoCambio", 36},
    {"TemperaturaPerCambio", 40}, {"GiriPerCambio", 41},        {"TempoDiCicchetto", 42},
    {"TempoSovrapposizione", 43}, {"RitardoLetturaSonda", 44},  {"TipoCommutatore", 45},
    {"TipoSensore", 48},          {"TipoTPS", 52},              {"TipoSondaLambda", 59},
    {"TipoEmulazione", 66},       {"PosizioneInAffondata", 78}, {"TPSPerAffondata", 79},
    {"GiriCutOff", 82},           {"PosizioneInCutoff", 83},    {"PosizioneDefault", 85},
    {"MaxAperturaAttuatore", 86}, {"MinAperturaAttuatore", 87}, {"GiriFuoriGiri", 89},
    {"IsteresiMinTPS", 91},
};

}  // namespace

std::u16string ParameterCaption(TTranslator* translator, std::string_view parameter) {
  for (const auto& row : kCaptions) {
    // An exact, case-sensitive name match; with no translator every row is skipped.
    if (row.parameter != parameter || !translator) continue;
    std::u16string text = translator->GetString(row.textId, 0);
    if (!text.empty()) return text;
  }
  return AnsiToWide(parameter);
}

}  // namespace vzt
