/*
 * Holds the configuration window's three pages as constant tables, in the window's order. Each
 * entry names a parameter, its caption, a bit mask and a show rule, and for a FlagSet rule the
 * flag byte and the bit that governs it. ConfigurationPages hands out the tables without copying
 * them.
 */
#include "report/ConfigurationPages.h"

namespace vzt {

namespace {

// The two changeover rules exclude each other: for a given TipoCambio value only one of
// GiriPerCambio and TempoDiCicchetto is shown.
constexpr auto kChangeover = ShownWhen::ChangeoverBySpeed;
constexpr auto kPriming = ShownWhen::PrimingShot;
constexpr auto kFlag = ShownWhen::FlagSet;

// clang-format off
constexpr PageField kVehicle[] = {
    {"TipoAccensione", 26},
    {"TipoSegnaleGiri", 33},
    {"TipoCambio", 36},
    {"TemperaturaPerCambio", 40},
    {"GiriPerCambio", 41, 0, kChangeover},
    {"TempoDiCicchetto", 42, 0, kPriming},
    {"TempoSovrapposizione", 43},
    {"TipoSensore", 48},
    {"TipoTPS", 52},
    {"TipoSondaLambda", 59},
    {"RitardoLetturaSonda", 44},
    {"TipoEmulazione", 66},
};

// A check-box entry (mask set) comes first, then the fields it governs: PosizioneDefault shows
// only while bit 8 of FlagConfigurazione is set, and the last three only while bit 1 is set.
constexpr PageField kActuator[] = {
    {"FlagConfigurazione", 0, 8},
    {"PosizioneDefault", 85, 0, kFlag, "FlagConfigurazione", 8},
    {"MaxAperturaAttuatore", 86},
    {"MinAperturaAttuatore", 87},
    {"FlagConfigurazione", 0, 1},
    {"PosizioneInAffondata", 78, 0, kFlag, "FlagConfigurazione", 1},
    {"TPSPerAffondata", 79, 0, kFlag, "FlagConfigurazione", 1},
    {"TempoAffondata", 80, 0, kFlag, "FlagConfigurazione", 1},
};

constexpr PageField kOptions[] = {
    {"FlagConfigurazione", 0, 4},
    {"GiriCutOff", 82, 0, kFlag, "FlagConfigurazione", 4},
    {"PosizioneInCutoff", 83, 0, kFlag, "FlagConfigurazione", 4},
    {"FlagConfigurazione2", 0, 8},
    {"IsteresiMinTPS", 91},
};

// The page captions' text ids: vehicle configuration, actuator, optional settings.
constexpr ConfigurationPage kPages[] = {{23, kVehicle}, {25, kActuator}, {24, kOptions}};
// clang-format on

}  // namespace

std::span<const ConfigurationPage> ConfigurationPages() { return kPages; }

}  // namespace vzt
