/*
 * Gathers everything a report prints into a ReportData of plain UTF-8 texts, so that drawing needs
 * neither the controller link nor the translator. CollectReportData fills in the labels, job,
 * controller and port. It then adds one group per configuration page, holding the fields its show
 * rules allow. With a store and an open link it adds the differences from a restore point, and
 * from a recording it takes the lambda points of the last chart span. Words supplies each text,
 * with an English fallback.
 */
#include "report/ReportCollector.h"

#include <cmath>
#include <ctime>

#include "components/translator/Placeholders.h"
#include "components/comm/QorConnection.h"
#include "components/data/ConversionError.h"
#include "components/data/SerialData.h"
#include "components/translator/Translator.h"
#include "datamodule/ParameterChoices.h"
#include "datamodule/SerialDataModule.h"
#include "platform/NumberText.h"
#include "recorder/LiveColumns.h"
#include "report/ConfigurationPages.h"
#include "restorepoints/ConfigurationCompare.h"
#include "datamodule/ParameterCaptions.h"
#include "datamodule/ParameterWords.h"
#include "restorepoints/RestorePointStore.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// The chart span in seconds; it is also written to ReportData.lambdaSeconds, so the data and the
// chart's axis agree.
constexpr double kChartSeconds = 60;
// The TipoCambio value at which the priming-shot field replaces the changeover-speed field.
constexpr int kPrimingShotMode = 2;

class Words {
 public:
  explicit Words(TTranslator* translator) : translator_(translator) {}

  // Without a translator, or when the library has no text for the id, the given English fallback
  // is returned.
  std::string operator()(int id, const std::string& fallback) const {
    const std::u16string text = translator_ ? translator_->GetString(id, 0) : std::u16string();
    return text.empty() ? fallback : Utf8(text);
  }

 private:
  TTranslator* translator_;
};

void SetLabels(ReportLabels& l, const Words& w) {
  const std::pair<std::string*, int> rows[] = {
      {&l.title, Id(TextId::ReportTitle)},         {&l.job, Id(TextId::ReportJob)},
      {&l.customer, Id(TextId::ReportCustomer)},   {&l.plate, Id(TextId::ReportPlate)},
      {&l.vehicle, Id(TextId::ReportVehicle)},     {&l.installer, Id(TextId::ReportInstaller)},
      {&l.notes, Id(TextId::ReportNotes)},         {&l.controller, Id(TextId::ReportController)},
      {&l.port, Id(TextId::ReportPort)},           {&l.programVersion, Id(TextId::ReportProgramVersion)},
      {&l.date, Id(TextId::ReportDate)},           {&l.parameter, Id(TextId::ReportParameter)},
      {&l.value, Id(TextId::ReportValue)},         {&l.limits, Id(TextId::ReportLimits)},
      {&l.before, Id(TextId::ReportBefore)},       {&l.now, Id(TextId::ReportNow)},
      {&l.lambdaChart, Id(TextId::ReportLambdaChart)}, {&l.signature, Id(TextId::ReportSignature)},
      {&l.page, Id(TextId::ReportPage)},           {&l.moreNotShown, Id(TextId::ReportMoreNotShown)},
  };
  // Each label's default from ReportLabels serves as its own fallback.
  for (const auto& [label, id] : rows) *label = w(id, *label);
}

std::string LocalDate(std::chrono::system_clock::time_point now) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// "2026-12-12T17:13:00.123Z" as "2026-12-12 17:13 UTC".
std::string PointTime(const std::string& time) {
  // Anything shorter than a date plus hours and minutes, or without the T at index 10, is shown as
  // stored.
  if (time.size() < 16 || time[10] != 'T') return time;
  // Characters 0–9 are the date and 11–15 the hours and minutes; the seconds and the fraction are
  // dropped.
  return time.substr(0, 10) + " " + time.substr(11, 5) + " UTC";
}

// The device where the library names it, else the port's name.
std::string PortText(TSerialDataModule& module) {
  const std::string device = module.LinkDevice();
  return device.empty() ? PortName(module.LinkPort()) : device;
}

// The user value as a whole number for bit tests; nothing when the conversion failed.
std::optional<int> Bits(TQorNumber* item) {
  if (!item) return std::nullopt;
  const double value = item->GetDouble();
  if (IsConversionError(value) || !std::isfinite(value)) return std::nullopt;
  // The cast truncates toward zero, so 5.7 is tested as 5.
  return static_cast<int>(value);
}

bool Shown(TSerialDataModule& module, const PageField& field) {
  switch (field.shown) {
    case ShownWhen::Always:
      return true;
    case ShownWhen::FlagSet: {
      const auto bits = Bits(module.Number(field.flag));
      // A flag whose value is unknown hides the field.
      return bits && (*bits & field.flagMask) != 0;
    }
    case ShownWhen::ChangeoverBySpeed:
    case ShownWhen::PrimingShot: {
      const auto mode = Bits(module.Number("TipoCambio"));
      // A failed TipoCambio reading compares unequal to the priming mode, so the speed field shows
      // and the priming field hides; with mode 2 it is the other way round.
      return (mode == kPrimingShotMode) == (field.shown == ShownWhen::PrimingShot);
    }
  }
  return true;
}

std::string ValueInWords(TTranslator* translator, TQorNumber& item) {
  const double value = item.GetDouble();
  if (IsConversionError(value)) return "n.d.";
  // Words for a choice value come first; with none, the number is printed, followed by its unit if
  // it has one.
  std::string words = ChoiceWords(translator, item.Name(), value);
  if (!words.empty()) return words;
  words = FloatToText(value);
  return item.MeasureUnit.empty() ? words : words + " " + item.MeasureUnit;
}

std::string LimitsOf(const Words& w, const TQorNumber& item) {
  // No limits are printed where they are disabled or where the parameter's values are choices.
  if (item.DisableLimits || IsChoiceParameter(item.Name())) return {};
  const std::string unit = item.MeasureUnit.empty() ? "" : " " + item.MeasureUnit;
  // The unit follows only the maximum, so the text reads minimum, to, maximum and then the unit.
  return FillPlaceholders(w(Id(TextId::ReportRange), "%1 to %2"), {FloatToText(item.ValueMin()), FloatToText(item.ValueMax()) + unit});
}

ReportRow RowOf(TSerialDataModule& module, const Words& w, const PageField& field, TQorNumber& item) {
  TTranslator* translator = module.Translator();
  // With mask zero the row is a parameter row: its caption is the page's text id, falling back to
  // the parameter's own caption.
  if (field.mask == 0)
    return {w(field.captionId, Utf8(ParameterCaption(translator, item.Name()))), ValueInWords(translator, item),
            LimitsOf(w, item)};
  // Otherwise the row is one bit of a flag byte. It is captioned by that bit's text where one
  // exists, else by the parameter name, shows on, off or n.d., and has no limits.
  const auto caption = FlagBitTextId(item.Name(), field.mask);
  const auto bits = Bits(&item);
  const std::string state = !bits ? "n.d." : (*bits & field.mask) ? w(Id(TextId::On), "on") : w(Id(TextId::Off), "off");
  return {caption ? w(*caption, item.Name()) : item.Name(), state, {}};
}

std::vector<ReportGroup> Groups(TSerialDataModule& module, const Words& w) {
  std::vector<ReportGroup> groups;
  for (const ConfigurationPage& page : ConfigurationPages()) {
    // Every page gives a group, even one whose fields are all hidden or absent.
    ReportGroup group{w(page.titleId, "Page"), {}};
    for (const PageField& field : page.fields) {
      TQorNumber* item = module.Number(field.parameter);
      if (item && Shown(module, field)) group.rows.push_back(RowOf(module, w, field, *item));
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

void AddDifferences(ReportData& data, TSerialDataModule& module, const RestorePointStore& store, const Words& w) {
  // Only points kept for this controller's identification are listed, and the first one listed is
  // the one compared with.
  const std::vector<RestorePoint> points = store.List(IdentificationHex(module.IdentificationRecord()));
  // With no point the heading still prints, with a note in place of the table.
  if (points.empty()) {
    data.differencesHeading = w(Id(TextId::ReportDifferences), "Differences from the previous restore point");
    data.differencesNote = w(Id(TextId::ReportNoRestorePoint), "No restore point of this controller was kept before.");
    return;
  }
  const RestorePoint& newest = points.front();
  data.differencesHeading = FillPlaceholders(w(Id(TextId::ReportDifferencesFrom), "Differences from the restore point of %1"),
                                   {PointTime(newest.time)});
  std::string error;
  const auto file = ConfigurationFile::Open(newest.file, error);
  if (!file) {
    data.differencesNote = w(Id(TextId::ReportPointUnreadable), "The restore point could not be read.");
    return;
  }
  TCustomIniFile& ini = file->Ini();
  // The point's file is passed as the first source and the held values as the second; each
  // difference's a and b print under before and now.
  for (const ParameterDifference& d :
       Differences(module, [&ini](TQorNumber& item) { return FileValue(item, ini); }, HeldValue)) {
    const std::string unit = d.unit.empty() ? "" : " " + d.unit;
    // The unit is appended only to texts that read as numbers, so worded values stay bare.
    const auto withUnit = [&unit](const std::string& v) { return TextToFloat(v) ? v + unit : v; };
    data.differences.push_back({Utf8(d.caption), withUnit(d.a), withUnit(d.b)});
  }
  if (data.differences.empty())
    data.differencesNote = w(Id(TextId::ReportNoDifferences), "No differences: the controller holds what the restore point keeps.");
}

}  // namespace

std::vector<LambdaPoint> LastLambdaSpan(const std::vector<LiveSample>& samples, double seconds) {
  std::vector<LambdaPoint> points;
  double last = -INFINITY;
  for (const LiveSample& s : samples)
    if (!s.gap && std::isfinite(s.seconds)) last = std::max(last, s.seconds);
  if (!std::isfinite(last)) return points;
  // The span ends at the latest sample: with last at 130 s and 60 s asked, from is 70, and a
  // sample at 95 s plots at 25 s.
  const double from = last - seconds;
  for (const LiveSample& s : samples) {
    if (s.gap) {
      // A gap only breaks a line already begun, so the chart never starts with a break.
      if (!points.empty()) points.push_back({0, 0, true});
      continue;
    }
    if (!std::isfinite(s.seconds) || s.seconds < from) continue;
    const double volts = s.values[kLambda];
    // A missing voltage breaks the line in the same way as a gap.
    if (HasValue(volts))
      points.push_back({s.seconds - from, volts, false});
    else if (!points.empty())
      points.push_back({0, 0, true});
  }
  return points;
}

ReportData CollectReportData(TSerialDataModule& module, const ReportSources& sources) {
  const Words w(module.Translator());
  ReportData data;
  SetLabels(data.labels, w);
  data.job = sources.job.Empty() ? module.Job() : sources.job;
  data.date = LocalDate(sources.now);
  data.programVersion = ProgramVersionText();
  const bool connected = module.LinkOpen();
  data.controller = connected ? ControllerDescription(module.Translator(), module.IdentificationRecord())
                              : w(Id(TextId::ReportNotConnected), "not connected");
  data.port = connected ? PortText(module) : w(Id(TextId::ReportNotConnected), "not connected");
  data.groups = Groups(module, w);
  // Differences need both a store and an open link; otherwise the heading stays empty, and the
  // layout leaves that section out.
  if (sources.store && connected) AddDifferences(data, module, *sources.store, w);
  if (sources.recording) data.lambda = LastLambdaSpan(*sources.recording, kChartSeconds);
  data.lambdaSeconds = kChartSeconds;
  return data;
}

}  // namespace vzt
