/*
 * Checks the data module built by the DataModuleTest fixture against expectations written down
 * separately from the module's resource table. The checks cover how many components there are and
 * in what order, the setup shared by every parameter, the single packet request used by live
 * items, the defaults after ResetAll, the custom conversions, lookup and the coolant table. The
 * last test walks expected::Catalogue row by row against the component at the same index. It
 * compares the name, the handlers bound by the resource (BoundHandlers), the events actually
 * assigned (AssignedEvents), and the conversion, limits and group (ExpectConversion). It then runs
 * checks chosen by the row's Kind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "DataModuleFixture.h"
#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "components/translator/Translator.h"
#include "datamodule/Catalogue.h"

using namespace vzt;
using vzt::test::DataModuleTest;

namespace {

TEST_F(DataModuleTest, HoldsItsComponentsInComponentOrder) {
  const auto& all = module->Components();
  // 77 = 3 services (QorConnection, DataRefresher, Translator) + 65 TQorNumber parameters + 9
  // TQorPacketData live items, the counts checked below.
  ASSERT_EQ(all.size(), 77u);
  // Fixed positions where order is easy to break, such as Translator at 34 between two RPM
  // parameters, and the first and last components.
  const std::pair<std::size_t, const char*> landmarks[] = {
      {0, "QorConnection"}, {1, "DataRefresher"}, {2, "TipoAccensione"}, {18, "Checkup"},
      {19, "ValoreLambda"}, {20, "TemperaturaPerCambio"}, {26, "FasciaLambda"},
      {28, "Riprogrammazione"}, {30, "ValoreGiri"}, {33, "GiriCutOff"}, {34, "Translator"},
      {35, "GiriFuoriGiri"}, {55, "NPassiTestMagroPower"}, {76, "TempoRetropassaggio"}};
  // Streaming the index makes a failure name the position that moved.
  for (auto [index, name] : landmarks) EXPECT_EQ(all[index]->Name(), name) << index;
  int numbers = 0, packets = 0;
  for (Component* c : all) {
    numbers += dynamic_cast<TQorNumber*>(c) ? 1 : 0;
    packets += dynamic_cast<TQorPacketData*>(c) ? 1 : 0;
  }
  EXPECT_EQ(numbers, 65);
  EXPECT_EQ(packets, 9);
  // No library name is set, yet the connection is told to load its library by itself.
  EXPECT_EQ(module->QorConnection()->DllName(), "");
  EXPECT_TRUE(module->QorConnection()->AutoLoadLibrary());
  // The refresher must poll through the module's own connection, not one of its own.
  EXPECT_EQ(module->DataRefresher()->Connection(), module->QorConnection());
}

TEST_F(DataModuleTest, EveryParameterIsSetUpLikeTheCatalogue) {
  for (Component* c : module->Components()) {
    auto* n = dynamic_cast<TQorNumber*>(c);
    if (!n) continue;
    SCOPED_TRACE(n->Name());
    EXPECT_EQ(n->Connection(), module->QorConnection());
    EXPECT_EQ(n->GetNumberType(), ntSingle);
    EXPECT_EQ(n->RequestCode(), 0u);
    EXPECT_TRUE(n->StoreUserValue);
    EXPECT_FALSE(n->ReadOnly);
    EXPECT_FALSE(n->FileKeyName.empty());
    // Riprogrammazione is the one command: it is not addressed and lives in COMANDI, while every
    // other parameter is in CONFIGURAZIONE.
    const bool command = n->Name() == "Riprogrammazione";
    EXPECT_EQ(n->ByAddress, !command);
    EXPECT_EQ(n->FileSection, command ? "COMANDI" : "CONFIGURAZIONE");
    // rfind with position 0 is a starts-with test, so GiriCutOff, GiriPerCambio, GiriSbananata and
    // GiriFuoriGiri go to group 1. ValoreGiri also starts with Giri only after "Valore", and as a
    // live item it is skipped by the cast above anyway.
    EXPECT_EQ(n->DataGroup, n->Name().rfind("Giri", 0) == 0 ? 1 : 0);
  }
}

TEST_F(DataModuleTest, LiveItemsShareOnePacketRequest) {
  auto elements = module->DataRefresher()->Thread()->Elements();
  // All nine live items share one refresher element with one client each, instead of one request
  // per item.
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].code, static_cast<int>(RC_PACKET));
  ASSERT_EQ(elements[0].clients.size(), 9u);
  for (const auto& client : elements[0].clients) {
    EXPECT_TRUE(client.active);
    EXPECT_EQ(client.interval, 100);
  }
  std::vector<int> offsets;
  for (Component* c : module->Components())
    if (auto* p = dynamic_cast<TQorPacketData*>(c)) offsets.push_back(p->Offset());
  // Offsets in component order, not sorted: FasciaTPS (index 25) reads offset 7 before
  // FasciaLambda (26) reads 6, and ValoreGiri (30) reads offset 0.
  EXPECT_EQ(offsets, (std::vector<int>{1, 2, 3, 4, 5, 7, 6, 8, 0}));
}

// The user value each parameter holds after the reset all of start-up, as its default
// reads back.
TEST_F(DataModuleTest, StartsAtTheDefaultsAsTheyReadBack) {
  // Loading applies the limits, the reset all does not: 12000 RPM is beyond 8000.
  EXPECT_EQ(N("GiriFuoriGiri").RawValue(), 15);
  module->ResetAll();
  // Each expected value is the catalogue default after a round trip through the raw byte. For
  // example GiriFuoriGiri's 12000 gives 117000 / 12000 = 9.75, stored as 10, which reads back as
  // 11700.
  const std::pair<const char*, double> cases[] = {
      {"TipoCambio", 1},           {"TempoSovrapposizione", 0.4}, {"RitardoLetturaSonda", 5},
      {"TPSPerAffondata", 2.8},    {"IsteresiMinTPS", 0.14},      {"TemperaturaPerCambio", 25},
      {"GiriPerCambio", 2000},     {"GiriCutOff", 1500},          {"GiriFuoriGiri", 11700},
      {"NVolteAlto", 0.36},        {"RifLambdaAlMinimo", 0.55},   {"TipoEmulazione", 1},
      {"TempoDiCicchetto", 1},     {"FlagConfigurazione3", 16},   {"FrazDefEscoMinimo", 5},
      {"FlagConfigurazione", 32},  {"TPSFasciaApprendimento", 2}, {"MinimaAperturaInCrociera", 255},
  };
  for (auto [name, value] : cases) EXPECT_DOUBLE_EQ(N(name).GetDouble(), value) << name;
  EXPECT_EQ(N("GiriFuoriGiri").RawValue(), 10);
  // TipoCambio's default of 1 with coefficients (1, 0, 0, 8) is stored as raw 8.
  EXPECT_EQ(N("TipoCambio").RawValue(), 8);
}

TEST_F(DataModuleTest, CustomConversionsOfSignedMagnitudeAndInvertedBit) {
  struct Case {
    double user;
    int raw;
  };
  TQorNumber& position = N("PosizioneASondaFredda");
  // Towards the ECU, 0 to 127 stay as they are and a negative -n becomes 128 + n, so -1 gives 129
  // and -127 gives 255. 5.7 gives 5, so the fraction is dropped, not rounded.
  for (auto [user, raw] : {Case{0, 0}, Case{127, 127}, Case{-1, 129}, Case{-127, 255}, Case{5.7, 5}}) {
    EXPECT_EQ(position.ConvertValueToEcu(user, nullptr), raw) << user;
  }
  // Towards the user, raw 128 gives 0 just as raw 0 does, and 129 gives -1.
  for (auto [user, raw] : {Case{0, 128}, Case{-1, 129}, Case{-127, 255}, Case{100, 100}}) {
    EXPECT_EQ(position.ConvertValueToUser(raw), user) << raw;
  }
  // 256 is the N at the head of the table list, not the 513 entries the list holds.
  EXPECT_EQ(position.ConversionTableLength(), 256);
  TQorNumber& flags = N("FlagConfigurazione3");
  // Bit 0x10 is flipped in both directions: 0x30 becomes 0x20, and 0xE0 becomes 0xF0.
  EXPECT_EQ(flags.ConvertValueToUser(0x30), 0x20);
  EXPECT_EQ(flags.ConvertValueToEcu(0xE0, nullptr), 0xF0);
}

TEST_F(DataModuleTest, LookupByNameOrFileKey) {
  EXPECT_EQ(module->FindParameter("GiriCutOff"), &N("GiriCutOff"));
  // The lower-case "giri cutoff" finds the parameter through its file key "GIRI CUTOFF", so key
  // matching ignores case.
  EXPECT_EQ(module->FindParameter("giri cutoff"), &N("GiriCutOff"));
  // Only parameters are found; ValoreGiri is a live item.
  EXPECT_EQ(module->FindParameter("ValoreGiri"), nullptr);
  EXPECT_EQ(module->FindParameter("nothing"), nullptr);
}

TEST(Catalogue, TemperatureTableIsTheSensorCurve) {
  // 48 steps of 5 degrees from -55 to 180: (180 + 55) / 5 + 1 = 48. Index 16 is -55 + 16 × 5 = 25
  // °C, where the ratio is 1.
  ASSERT_EQ(NtcRatios().size(), 48u);
  ASSERT_EQ(NtcDegrees().size(), 48u);
  EXPECT_EQ(NtcDegrees().front(), -55);
  EXPECT_EQ(NtcDegrees().back(), 180);
  EXPECT_EQ(NtcRatios()[16], 1.0);  // 25 °C
  // Strictly falling ratios: the hotter the sensor, the smaller the ratio.
  for (std::size_t i = 1; i < NtcRatios().size(); ++i) EXPECT_LT(NtcRatios()[i], NtcRatios()[i - 1]);
}

// ------------------------------------------------------------ the whole catalogue, row by row

// What every component of the module must be, written down from the parameter list of the
// controller, independently of the module's own resource table.
namespace expected {

// The defaults describe no transformation: identity coefficients {1, 0, 0, 1} and an empty table
// whose N is 0.
struct Conversion {
  TransformationType type = ttNone;
  PropertyList coeffs{1, 0, 0, 1};
  PropertyList table{0};  // N, then N ECU values, then N user values
};

Conversion Plain() { return {}; }
// A formula keeps the table empty; only the four coefficients matter.
Conversion Formula(double a, double b, double c, double d) {
  return {ttFormula, {a, b, c, d}, {0}};
}
// The tests' numbers fit user = (a·raw + b) / (c·raw + d). Here that is 5·raw / 255, so raw 255
// reads as 5 V.
Conversion Volts() { return Formula(5, 0, 0, 255); }
// By the same fit this is 117000 / raw, so raw 10 reads as 11700 RPM.
Conversion Rpm() { return Formula(0, 117000, 1, 0); }
// The handlers do the conversion, so the coefficients stay at identity.
Conversion Custom() { return {ttCustom, {1, 0, 0, 1}, {0}}; }

// The pairs go in as ECU then user values, so {{5, 0}, {133, 1}} gives the table {2, 5, 133, 0,
// 1}.
Conversion Exact(std::initializer_list<std::pair<double, double>> ecuToUser) {
  Conversion c{ttTabled, {1, 0, 0, 1}, {static_cast<double>(ecuToUser.size())}};
  for (const auto& p : ecuToUser) c.table.push_back(p.first);
  for (const auto& p : ecuToUser) c.table.push_back(p.second);
  return c;
}

// The coolant sensor: degrees Celsius and the ratio r / (255 - r) the controller reads there.
Conversion Ntc() {
  static const std::pair<double, double> degreesAndRatio[] = {
      {-55, 97.578}, {-50, 67.65},   {-45, 47.538},  {-40, 33.831},  {-35, 24.359},
      {-30, 17.753}, {-25, 13.067},  {-20, 9.7228},  {-15, 7.3007},  {-10, 5.5361},
      {-5, 4.2332},  {0, 3.266},     {5, 2.5392},    {10, 1.9902},   {15, 1.5709},
      {20, 1.2492},  {25, 1.0},      {30, 0.805},    {35, 0.65326},  {40, 0.5329},
      {45, 0.4371},  {50, 0.36},     {55, 0.299},    {60, 0.2493},   {65, 0.2088},
      {70, 0.1757},  {75, 0.148},    {80, 0.1262},   {85, 0.1076},   {90, 0.09215},
      {95, 0.07922}, {100, 0.0683},  {105, 0.05924}, {110, 0.05153}, {115, 0.04492},
      {120, 0.0392}, {125, 0.0343},  {130, 0.03018}, {135, 0.02665}, {140, 0.023594},
      {145, 0.0209}, {150, 0.0186},  {155, 0.0166},  {160, 0.01486}, {165, 0.01332},
      {170, 0.01198}, {175, 0.01079}, {180, 0.00974}};
  // (5r) / (-5r + 1275) reduces to r / (255 - r), so r = 127.5 gives 1.0, the 25 °C row. The table
  // maps that ratio on to degrees.
  Conversion c{ttNonLinearTabled, {5, 0, -5, 1275}, {48}};
  // Ratios fill the ECU half and degrees the user half, in the same row order.
  for (const auto& [degrees, ratio] : degreesAndRatio) c.table.push_back(ratio);
  for (const auto& [degrees, ratio] : degreesAndRatio) c.table.push_back(degrees);
  return c;
}

// Signed magnitude converted by the handlers, with the same mapping also stored as a table.
Conversion CustomWithSignedMagnitudeTable() {
  // The identity coefficients of Custom stay, and only the table is replaced: ECU 128 maps to 0,
  // 129 to -1 and 255 to -127, for 1 + 256 + 256 = 513 entries.
  Conversion c = Custom();
  c.table = {256};
  for (int ecu = 0; ecu <= 255; ++ecu) c.table.push_back(ecu);
  for (int ecu = 0; ecu <= 255; ++ecu) c.table.push_back(ecu <= 127 ? ecu : -(ecu - 128));
  return c;
}

// When disabled is true, min and max stay 0; the final test compares all three fields as they are.
struct Limits {
  bool disabled;
  double min, max;
};
constexpr Limits kOff{true, 0, 0};
constexpr Limits In(double min, double max) { return {false, min, max}; }

using Handlers = std::vector<std::pair<std::string, std::string>>;  // event, handler

// Chooses the type the final test casts a component to and the checks it then runs.
enum class Kind { Connection, Refresher, Translator, Parameter, Live };

// Fields a kind does not use stay at their defaults: services and live items have no address, key
// or section, and parameters have offset 0.
struct Entry {
  int index;
  const char* name;
  Kind kind;
  int address = 0;  // parameters
  int mask = 0xFF;
  Conversion conversion;
  const char* unit = "";
  double precision = 0;
  Limits limits = kOff;
  double defaultValue = 0;
  int group = 0;
  const char* key = "";
  const char* section = "";
  int offset = 0;  // live items
  Handlers handlers;
};

// Marks a command parameter: Param then stores address 0 and the section COMANDI.
constexpr int kNoAddress = -1;

Entry Service(int index, const char* name, Kind kind) {
  // Every field is spelt out, so a service row is fully determined by its index, name and kind.
  return {index, name, kind, 0, 0xFF, Plain(), "", 0, kOff, 0, 0, "", "", 0, {}};
}

Entry Param(int index, const char* name, int address, int mask, Conversion conversion,
                const char* unit, double precision, Limits limits, double defaultValue, int group,
                const char* key, Handlers handlers = {}) {
  // The section comes from the address alone, so a row cannot pair an address with COMANDI.
  const bool command = address == kNoAddress;
  return {index, name, Kind::Parameter, command ? 0 : address, mask, std::move(conversion), unit,
          precision, limits, defaultValue, group, key, command ? "COMANDI" : "CONFIGURAZIONE",
          0, std::move(handlers)};
}

Entry Live(int offset, int index, const char* name, Conversion conversion, double precision,
               Handlers handlers = {}) {
  // The offset comes first because it is what sets live items apart. Live items carry no unit,
  // limits, key or section.
  return {index, name, Kind::Live, 0, 0xFF, std::move(conversion), "", precision, kOff, 0, 0,
          "", "", offset, std::move(handlers)};
}

// Used by PosizioneASondaFredda, FrazDefEntroMinimo and FrazDefEscoMinimo: the same pair of
// handlers serves all three.
const Handlers kSignedMagnitude = {{"OnConvertToEcu", "PosizioneASondaFreddaConvertToEcu"},
                                   {"OnConvertToUser", "PosizioneASondaFreddaConvertToUser"}};
// Used by both MaxAperturaAttuatore and MinAperturaAttuatore, so both rows bind the same handler
// names.
const Handlers kActuatorBounds = {{"OnSetData", "MaxAperturaAttuatoreSetData"},
                                  {"OnGetData", "MaxAperturaAttuatoreSetData"}};

// clang-format off
std::vector<Entry> Catalogue() {
  // Rows must be in index order, which the final test asserts. Handler order within a row does not
  // matter, since both sides are sorted before they are compared.
  return {
    Service(0, "QorConnection", Kind::Connection),
    Service(1, "DataRefresher", Kind::Refresher),
    Param(2,  "TipoAccensione",        163, 0x07, Plain(),                    "",   0,    kOff,          0,    0, "TIPO ACCENSIONE",
          {{"OnSetData", "TipoAccensioneSetData"}, {"OnGetData", "TipoAccensioneGetData"}}),
    Param(3,  "TipoSegnaleGiri",       164, 0x10, Formula(1, 0, 0, 16),       "",   0,    kOff,          0,    0, "TIPO SEGNALE GIRI"),
    Param(4,  "TipoCambio",            163, 0x18, Formula(1, 0, 0, 8),        "",   0,    kOff,          1,    0, "TIPO CAMBIO",
          {{"OnSetData", "TipoCambioSetData"}}),
    Param(5,  "TempoSovrapposizione",  216, 0xFF, Formula(4, -4, 0, 1000),    "s",  0.01, In(0, 1),      0.4,  0, "TEMPO DI SOVRAPPOSIZIONE"),
    Param(6,  "TipoTPS",               164, 0xE0, Formula(1, 0, 0, 32),       "",   0,    kOff,          0,    0, "TIPO DI TPS",
          {{"OnSetData", "TipoTPSSetData"}, {"OnGetData", "TipoTPSSetData"}}),
    Param(7,  "TipoSondaLambda",       165, 0xE0, Formula(1, 0, 0, 32),       "",   0,    kOff,          0,    0, "TIPO SONDA LAMBDA",
          {{"OnSetData", "TipoSondaLambdaSetData"}}),
    Param(8,  "RitardoLetturaSonda",   205, 0xFF, Formula(5, 0, 0, 1),        "s",  5,    In(0, 1275),   5,    0, "RITARDO LETTURA SONDA"),
    Param(9,  "MaxAperturaAttuatore",  207, 0xFF, Plain(),                    "",   1,    In(0, 240),    240,  0, "MASSIMA APERTURA ATTUATORE", kActuatorBounds),
    Param(10, "MinAperturaAttuatore",  208, 0xFF, Plain(),                    "",   1,    In(20, 240),   20,   0, "MINIMA APERTURA ATTUATORE", kActuatorBounds),
    Param(11, "FlagConfigurazione",    162, 0xFF, Plain(),                    "",   0,    kOff,          32,   0, "FLAG DI CONFIGURAZIONE",
          {{"OnSetData", "FlagConfigurazioneSetData"}}),
    Param(12, "PosizioneInAffondata",  167, 0xFF, Plain(),                    "",   1,    In(0, 240),    100,  0, "POSIZIONE IN AFFONDATA"),
    Param(13, "TPSPerAffondata",       166, 0xFF, Volts(),                    "V",  0.1,  In(0, 5),      2.8,  0, "TPS PER AFFONDATA"),
    Param(14, "PosizioneInCutoff",     206, 0xFF, Plain(),                    "",   1,    In(20, 240),   80,   0, "POSIZIONE IN CUTOFF"),
    Param(15, "PosizioneDefault",      168, 0xFF, Plain(),                    "",   1,    In(20, 240),   100,  0, "POSIZIONE DEFAULT FISSO"),
    Param(16, "FlagConfigurazione2",   164, 0x08, Plain(),                    "",   0,    kOff,          0,    0, "FLAG CONFIGURAZIONE 2"),
    Param(17, "IsteresiMinTPS",        194, 0xFF, Volts(),                    "V",  0.01, In(0, 0.5),    0.14, 0, "ISTERESI MINIMO TPS"),
    Param(18, "Checkup",               161, 0xFF, Plain(),                    "",   1,    kOff,          0,    0, "CHECKUP"),
    Live(1, 19, "ValoreLambda",             Volts(),  0.01),
    Param(20, "TemperaturaPerCambio",  224, 0xFF, Ntc(),                      "°C", 1,    In(0, 40),     25,   0, "TEMPERATURA PER CAMBIO"),
    Live(2, 21, "ValoreTPS",                Volts(),  0.01),
    Live(3, 22, "ValoreMinTPS",             Volts(),  0.01),
    Live(4, 23, "ValorePosizioneAttuatore", Plain(),  1),
    Live(5, 24, "ValorePosizioneDefault",   Plain(),  1, {{"OnGetData", "ValorePosizioneDefaultGetData"}}),
    Live(7, 25, "FasciaTPS",                Plain(),  0, {{"OnGetData", "FasciaTPSGetData"}}),
    Live(6, 26, "FasciaLambda",             Plain(),  0, {{"OnGetData", "FasciaLambdaGetData"}}),
    Param(27, "TipoCommutatore",       226, 0xFF, Exact({{5, 0}, {133, 1}}),  "",   0,    kOff,          0,    0, "TIPO COMMUTATORE"),
    Param(28, "Riprogrammazione", kNoAddress, 0xFF, Plain(),                  "",   0,    kOff,          0,    0, "RIPROGRAMMAZIONE"),
    Live(8, 29, "ValoreTemperatura",        Ntc(),    1),
    Live(0, 30, "ValoreGiri",               Rpm(),    10, {{"OnGetData", "ValoreGiriGetData"}}),
    Param(31, "GiriPerCambio",         223, 0xFF, Rpm(),                      "RPM", 100, In(0, 3000),   2000,  1, "RIFERIMENTO GIRI CAMBIO"),
    Param(32, "GiriSbananata",         213, 0xFF, Rpm(),                      "RPM", 100, In(0, 8000),   0,     1, "GIRI_SBANANATA"),
    Param(33, "GiriCutOff",            204, 0xFF, Rpm(),                      "RPM", 100, In(0, 8000),   1500,  1, "GIRI CUTOFF"),
    Service(34, "Translator", Kind::Translator),
    Param(35, "GiriFuoriGiri",         225, 0xFF, Rpm(),                      "RPM", 100, In(0, 8000),   12000, 1, "GIRI FUORI GIRI"),
    Param(36, "TipoSensore",           164, 0x07, Exact({{1, 0}, {2, 1}, {4, 2}}), "", 0,  kOff,          0,    0, "TIPO DI SENSORE"),
    Param(37, "NVolteAlto",            169, 0xFF, Formula(20, 0, 0, 1000),    "s",  0.01, In(0, 5),      0.36, 0, "NUMERO DI VOLTE ALTO"),
    Param(38, "NVolteBasso",           170, 0xFF, Formula(20, 0, 0, 1000),    "s",  0.01, In(0, 5),      0.36, 0, "NUMERO DI VOLTE BASSO"),
    Param(39, "NVolteTri",             171, 0xFF, Plain(),                    "s",  1,    In(0, 255),    0,    0, "NUMERO DI VOLTE TRI"),
    Param(40, "NRipetizioniOnda",      172, 0xFF, Plain(),                    "",   1,    In(0, 255),    1,    0, "NUMERO RIPETIZIONI ONDA"),
    Param(41, "NRipetizioniTri",       173, 0xFF, Plain(),                    "s",  0.01, In(0, 255),    0,    0, "NUMERO RIPETIZIONI TRI"),
    Param(42, "RifLambdaAlMinimo",     199, 0xFF, Volts(),                    "V",  0.01, In(0.5, 5),    0.55, 0, "RIF LAMBDA MINIMO",
          {{"OnSetData", "RifLambdaAlMinimoSetData"}}),
    Param(43, "RifLambdaFuoriMinimo",  200, 0xFF, Volts(),                    "V",  0.01, In(0.5, 5),    0.55, 0, "RIF LAMBDA FUORI MINIMO",
          {{"OnSetData", "RifLambdaAlMinimoSetData"}}),
    Param(44, "RifLambdaRiccoFreddo",  198, 0xFF, Volts(),                    "V",  0.01, In(0, 5),      0.55, 0, "RICCO FREDDO"),
    Param(45, "TipoEmulazione",        163, 0x60, Exact({{0, 0}, {32, 1}, {64, 2}}), "", 0, kOff,         1,    0, "TIPO DI EMULAZIONE"),
    Param(46, "TempoAffondata",        227, 0xFF, Formula(2, 0, 0, 100),      "s",  0.01, In(0, 5),      0,    0, "TEMPO IN AFFONDATA"),
    Param(47, "TempoDiCicchetto",      223, 0xFF, Formula(20, 0, 0, 1000),    "s",  0.01, In(0, 5),      1,    0, "TEMPO DI CICCHETTO"),
    Param(48, "AperturaSfigFuoriMin",  185, 0xFF, Plain(),                    "",   1,    In(0, 255),    25,   0, "FRAZ DEF SOPRA DEF SFIG"),
    Param(49, "FlagConfigurazione3",   165, 0xFF, Custom(),                   "",   0,    kOff,          16,   0, "FLAG CONFIGURAZIONE 3",
          {{"OnConvertToEcu", "FlagConfigurazione3ConvertToEcu"}, {"OnConvertToUser", "FlagConfigurazione3ConvertToUser"}}),
    Param(50, "AperturaSfigFuoriMinEco", 186, 0xFF, Plain(),                  "",   1,    In(0, 250),    8,    0, "FRAZ DEF SOTTO DEF SFIG ECO"),
    Param(51, "TPSFasciaApprendimento", 196, 0xFF, Volts(),                   "V",  0.1,  In(1.4, 3.4),  2,    0, "TPS FASCIA APPRENDIMENTO"),
    Param(52, "PosizioneASondaFredda", 219, 0xFF, CustomWithSignedMagnitudeTable(), "", 1, In(-127, 128), 0,  0, "POSIZIONE DOPO CAMBIO", kSignedMagnitude),
    Param(53, "TempoTraTestMagroPower", 212, 0xFF, Formula(20, 0, 0, 1000),   "s",  0.01, In(0, 5),      0.2,  0, "NUMERO DI PASSI AL PRIMO GRASSO IN SBANANATA"),
    Param(54, "NPassiPrimoMagroPower", 214, 0xFF, Plain(),                    "",   1,    In(1, 20),     4,    0, "NUMERO DI PASSI AL PRIMO MAGRO IN SBANANATA"),
    Param(55, "NPassiTestMagroPower",  211, 0xFF, Plain(),                    "",   1,    In(1, 20),     4,    0, "NUMERO DI PASSI AL PRIMO MAGRO IN SBANANATA"),
    Param(56, "TPSSbananata",          215, 0xFF, Volts(),                    "V",  0.1,  In(0, 5),      3.5,  0, "TPS INIZIO FASCIA SBANANATA"),
    Param(57, "QorNumberTPSRif2",      197, 0xFF, Volts(),                    "V",  0.1,  In(0, 5),      3.5,  0, "TPS SBANANATA"),
    Param(58, "PosizioneInOpenLoop",   218, 0xFF, Plain(),                    "",   1,    In(20, 240),   100,  0, "POSIZIONE IN OPEN LOOP"),
    Param(59, "VelIngrMinimo",         174, 0xFF, Plain(),                    "ms", 1,    In(2, 255),    60,   0, "TEMPO TRA PASSI AD INGRASSARE AL MINIMO"),
    Param(60, "VelSmagrMinimo",        175, 0xFF, Plain(),                    "ms", 1,    In(2, 255),    80,   0, "TEMPO TRA PASSI A SMAGRIRE AL MINIMO"),
    Param(61, "VelIngrCrociera",       177, 0xFF, Plain(),                    "ms", 1,    In(2, 255),    35,   0, "TEMPO TRA PASSI AD INGRASSARE IN CROCIERA"),
    Param(62, "VelSmagrCrociera",      178, 0xFF, Plain(),                    "ms", 1,    In(2, 255),    60,   0, "TEMPO TRA PASSI A SMAGRIRE IN CROCIERA"),
    Param(63, "MinimaAperturaAlMinimo", 187, 0xFF, Plain(),                   "",   1,    In(0, 240),    25,   0, "MINIMA APERTURA ATTUATORE AL MINIMO"),
    Param(64, "MassimaAperturaAlMinimo", 184, 0xFF, Plain(),                  "",   1,    In(0, 240),    25,   0, "MASSIMA APERTURA ATTUATORE AL MINIMO"),
    Param(65, "MinimaAperturaInCrociera", 189, 0xFF, Plain(),                 "",   1,    In(0, 255),    255,  0, "MINIMA APERTURA ATTUATORE IN CROCIERA"),
    Param(66, "MassimaAperturaInCrociera", 188, 0xFF, Plain(),                "",   1,    In(0, 255),    255,  0, "MASSIMA APERTURA ATTUATORE IN CROCIERA"),
    Param(67, "FrazDefEntroMinimo",    182, 0xFF, Custom(),                   "",   1,    In(-100, 100), 0,    0, "POSIZIONE IN ENTRATA AL MINIMO", kSignedMagnitude),
    Param(68, "FrazDefEscoMinimo",     183, 0xFF, Custom(),                   "",   1,    In(-100, 100), 5,    0, "POSIZIONE IN USCITA DAL MINIMO", kSignedMagnitude),
    Param(69, "ValoreMinimoTPS",       195, 0xFF, Volts(),                    "V",  0.1,  In(0, 5),      1.4,  0, "VALORE MINIMO TPS"),
    Param(70, "RitardoSmagrPrimoGrasso", 209, 0xFF, Plain(),                  "ms", 1,    In(0, 255),    120,  0, "NUMERO DI PASSI AL PRIMO GRASSO IN CROCIERA"),
    Param(71, "NPassiPrimoMagroCrociera", 210, 0xFF, Plain(),                 "",   1,    In(1, 20),     1,    0, "NUMERO DI PASSI AL PRIMO MAGRO IN CROCIERA"),
    Param(72, "QorNumberVelSmagrSbana", 180, 0xFF, Plain(),                   "ms", 1,    In(2, 255),    80,   0, "TEMPO TRA PASSI A SMAGRIRE SBANA"),
    Param(73, "QorNumberVelIngrSbana", 179, 0xFF, Plain(),                    "ms", 1,    In(2, 255),    20,   0, "TEMPO TRA PASSI AD INGRASSARE SBANA"),
    Param(74, "RifLambdaInPotenza",    202, 0xFF, Volts(),                    "V",  0.01, In(0.5, 5),    0.55, 0, "RIF LAMBDA IN POTENZA"),
    Param(75, "DefaultAcquisito",      122, 0x08, Plain(),                    "",   0,    kOff,          0,    0, "DEFAULT ACQUISITO",
          {{"OnSetData", "FlagConfigurazioneSetData"}, {"OnGetData", "DefaultAcquisitoGetData"}}),
    Param(76, "TempoRetropassaggio",   228, 0xFF, Plain(),                    "s",  1,    In(0, 255),    0,    0, "TEMPO RETROPASSAGGIO BENZINA"),
  };
}
// clang-format on

}  // namespace expected

// The handlers the module's resource binds to each component, by event, in event order.
std::vector<expected::Handlers> BoundHandlers() {
  std::vector<expected::Handlers> bound;
  // The resolver turns each handler name into a MethodRef with an empty payload, so the rows can
  // be read without binding real methods.
  const auto rows = SerialDataModuleResource(
      {"", [](const std::string& name) { return MethodRef{name, std::any()}; }});
  for (const ComponentRow& row : rows) {
    expected::Handlers h;
    for (const PropertyRow& p : row.properties)
      if (const auto* m = std::get_if<MethodRef>(&p.value)) h.emplace_back(p.name, m->name);
    // Sorting by event, then handler name, makes the comparison independent of the order of
    // properties in the resource.
    std::sort(h.begin(), h.end());
    bound.push_back(std::move(h));
  }
  return bound;
}

// Which of an item's seven events are assigned, by name.
std::vector<std::string> AssignedEvents(const TQorSerialData& item) {
  std::vector<std::string> names;
  // The events are listed in alphabetical order, so the result compares directly with the sorted
  // event names of the expected handlers.
  const std::pair<const char*, bool> events[] = {
      {"BeforeGetData", static_cast<bool>(item.BeforeGetData)},
      {"BeforeSetData", static_cast<bool>(item.BeforeSetData)},
      {"OnConvertToEcu", static_cast<bool>(item.OnConvertToEcu)},
      {"OnConvertToUser", static_cast<bool>(item.OnConvertToUser)},
      {"OnError", static_cast<bool>(item.OnError)},
      {"OnGetData", static_cast<bool>(item.OnGetData)},
      {"OnSetData", static_cast<bool>(item.OnSetData)}};
  for (auto [name, assigned] : events)
    if (assigned) names.emplace_back(name);
  return names;
}

void ExpectConversion(const TQorSerialData& item, const expected::Entry& e) {
  // Shared by parameters and live items: every one is a single unsigned byte with serial code 0.
  EXPECT_EQ(item.DataMask(), e.mask);
  EXPECT_EQ(item.DataLength(), 1);
  EXPECT_FALSE(item.Signed());
  EXPECT_EQ(item.SerialCode(), 0);
  EXPECT_EQ(item.Transformation(), e.conversion.type);
  EXPECT_EQ(item.CoeffsList(), e.conversion.coeffs);
  EXPECT_EQ(item.ConversionTableList(), e.conversion.table);
  EXPECT_EQ(item.MeasureUnit, e.unit);
  EXPECT_EQ(item.Precision(), e.precision);
  EXPECT_EQ(item.DisableLimits, e.limits.disabled);
  EXPECT_EQ(item.ValueMin(), e.limits.min);
  EXPECT_EQ(item.ValueMax(), e.limits.max);
  EXPECT_EQ(item.DataGroup, e.group);
  EXPECT_FALSE(item.OldReadFileMode);
  // No component uses the four extra coefficient or transformation slots.
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(item.GetExtCoeff(i), nullptr);
    EXPECT_EQ(item.GetTransformation(i), nullptr);
  }
}

TEST_F(DataModuleTest, EveryComponentIsTheOneTheParameterListDescribes) {
  const std::vector<expected::Entry> catalogue = expected::Catalogue();
  const auto& all = module->Components();
  // Both sizes are asserted before the loop indexes all, bound and the catalogue with one index.
  ASSERT_EQ(all.size(), catalogue.size());
  const auto bound = BoundHandlers();
  ASSERT_EQ(bound.size(), catalogue.size());

  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const expected::Entry& e = catalogue[i];
    // A wrong index in the expected table stops the test, rather than reporting every later row as
    // a mismatch.
    ASSERT_EQ(e.index, static_cast<int>(i));  // the expected table itself is in order
    // Every failure below is labelled with the row's index and name.
    SCOPED_TRACE(std::to_string(i) + " " + e.name);
    Component* c = all[i];
    EXPECT_EQ(c->Name(), e.name);

    expected::Handlers handlers = e.handlers;
    // Sorted the same way as BoundHandlers, so the two lists compare pair by pair.
    std::sort(handlers.begin(), handlers.end());
    EXPECT_EQ(bound[i], handlers);

    switch (e.kind) {
      case expected::Kind::Connection: {
        auto* conn = dynamic_cast<TQorConnection*>(c);
        ASSERT_NE(conn, nullptr);
        EXPECT_TRUE(conn->AutoLoadLibrary());
        break;
      }
      case expected::Kind::Refresher: {
        auto* refresher = dynamic_cast<TDataRefresher*>(c);
        ASSERT_NE(refresher, nullptr);
        EXPECT_EQ(refresher->Connection(), module->QorConnection());
        EXPECT_EQ(refresher->SleepTime(), 20);
        EXPECT_EQ(refresher->Priority(), tpNormal);
        break;
      }
      case expected::Kind::Translator:
        EXPECT_NE(dynamic_cast<TTranslator*>(c), nullptr);
        break;
      case expected::Kind::Parameter: {
        auto* n = dynamic_cast<TQorNumber*>(c);
        ASSERT_NE(n, nullptr);
        ExpectConversion(*n, e);
        // Mirrors Param: only COMANDI rows are not addressed.
        const bool byAddress = std::string_view(e.section) != "COMANDI";
        EXPECT_EQ(n->ByAddress, byAddress);
        EXPECT_EQ(n->Address, e.address);
        EXPECT_EQ(n->RequestCode(), 0u);
        // -1 row and column for a single value, not a cell of a table.
        EXPECT_EQ(n->RowIndex(), -1);
        EXPECT_EQ(n->ColIndex(), -1);
        EXPECT_EQ(n->DefaultValue, e.defaultValue);
        EXPECT_EQ(n->FileKeyName, e.key);
        EXPECT_EQ(n->FileSection, e.section);
        EXPECT_TRUE(n->StoreUserValue);
        EXPECT_FALSE(n->ReadOnly);
        EXPECT_EQ(n->Connection(), module->QorConnection());
        std::vector<std::string> events;
        for (const auto& h : handlers) events.push_back(h.first);
        // handlers is sorted, so repeated event names sit next to each other and unique leaves
        // each event once.
        events.erase(std::unique(events.begin(), events.end()), events.end());
        EXPECT_EQ(AssignedEvents(*n), events);
        break;
      }
      case expected::Kind::Live: {
        auto* p = dynamic_cast<TQorPacketData*>(c);
        ASSERT_NE(p, nullptr);
        ExpectConversion(*p, e);
        EXPECT_EQ(p->Offset(), e.offset);
        EXPECT_EQ(p->RequestCode(), RC_PACKET);
        EXPECT_TRUE(p->Active());
        EXPECT_TRUE(p->Registered());
        EXPECT_EQ(p->TimeInterval(), 100);
        EXPECT_EQ(p->DataRefresher(), module->DataRefresher());
        EXPECT_TRUE(p->ReadOnly);
        // A live item has no connection of its own: it is read through the refresher's shared
        // packet request, every 100 ms.
        EXPECT_EQ(p->Connection(), nullptr);
        EXPECT_TRUE(p->FileKeyName.empty());
        EXPECT_TRUE(p->FileSection.empty());
        std::vector<std::string> events;
        for (const auto& h : handlers) events.push_back(h.first);
        // Live rows are compared without unique; each of them binds an event at most once.
        EXPECT_EQ(AssignedEvents(*p), events);
        break;
      }
    }
  }
}

}  // namespace
