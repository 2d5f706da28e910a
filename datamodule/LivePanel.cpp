/*
 * Keeps the live panel's rows in one fixed table, which both the listing and the lookup by item
 * name read.
 */
#include "datamodule/LivePanel.h"

namespace vzt {

namespace {

constexpr LiveValue kLivePanel[] = {
    {"ValoreGiri", "Giri", "###0 RPM"},
    {"ValoreTemperatura", "Temperatura", "##0 °C"},
    {"ValoreMinTPS", "Minimo TPS", "0.00 V"},
    {"ValorePosizioneAttuatore", "Posizione Attuatore", ""},
    {"ValorePosizioneDefault", "Posizione Default", ""},
    {"ValoreLambda", "Lambda", "0.00 V"},
    {"ValoreTPS", "TPS", "0.00 V"},
};

}  // namespace

std::span<const LiveValue> LivePanelValues() { return kLivePanel; }

const LiveValue* FindLiveValue(std::string_view item) {
  // Linear search with an exact name comparison; the first matching row wins.
  for (const LiveValue& v : kLivePanel)
    if (item == v.item) return &v;
  return nullptr;
}

}  // namespace vzt
