#include "datamodule/ParameterChoices.h"

namespace vzt {

namespace {

struct ChoiceRow {
  std::string_view parameter;
  ChoiceTexts texts;
};

// clang-format off
constexpr ChoiceRow kChoices[] = {
  {"TipoAccensione",  {27, 6}},
  {"TipoSegnaleGiri", {34, 2}},
  {"TipoCambio",      {37, 3}},
  {"TipoCommutatore", {46, 2}},
  {"TipoSensore",     {49, 3}},
  {"TipoTPS",         {53, 6}},
  {"TipoSondaLambda", {60, 6}},
  {"TipoEmulazione",  {67, 3}},
};

constexpr FlagBitText kFlagConfigurazione[] = {{1, 77}, {4, 81}, {8, 84}};
constexpr FlagBitText kFlagConfigurazione2[] = {{8, 90}};
// clang-format on

}  // namespace

std::optional<ChoiceTexts> ChoicesOf(std::string_view parameter) {
  for (const ChoiceRow& row : kChoices)
    if (row.parameter == parameter) return row.texts;
  return std::nullopt;
}

std::span<const FlagBitText> FlagBitsOf(std::string_view parameter) {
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
