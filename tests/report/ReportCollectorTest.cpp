// What the report shows, gathered from a data module on a fake controller.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "components/translator/Translator.h"
#include "datamodule/DataModuleFixture.h"
#include "platform/Library.h"
#include "report/ReportCollector.h"
#include "restorepoints/RestorePoint.h"
#include "restorepoints/RestorePointStore.h"

using namespace vzt;
namespace fs = std::filesystem;

namespace {

// Language indices passed to the translator's SetLanguage.
constexpr int kItalian = 0;
constexpr int kEnglish = 1;

class ReportCollectorTest : public vzt::test::DataModuleTest {
 protected:
  // TMPDIR points at a per-process folder, so temporary files go there. Setup loads the language
  // library from the program folder and selects English. It fills the fake memory with defaults
  // before attaching the link and connecting, and the connection must answer kConnectDone.
  void SetUp() override {
    folder = fs::temp_directory_path() / ("vzt_collect_" + std::to_string(getpid()));
    fs::create_directories(folder);
    setenv("TMPDIR", folder.string().c_str(), 1);
    module->Translator()->SetDllName(ProgramFolder() + "/Dizionario/Languages.dll");
    ASSERT_TRUE(module->Translator()->LoadLanguageLibrary());
    module->Translator()->SetLanguage(kEnglish);
    FactoryMemory();
    module->QorConnection()->AttachLink(&link);
    ASSERT_EQ(module->Connect(4, 0), kConnectDone);
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    fs::remove_all(folder);
  }

  // The controller's memory holding every parameter's default.
  void FactoryMemory() {
    module->ResetAll();
    for (Component* c : module->Components()) {
      auto* item = dynamic_cast<TQorNumber*>(c);
      // Only numbers with ByAddress set have a place in the fake memory.
      if (!item || !item->ByAddress) continue;
      auto& byte = link.memory[static_cast<std::size_t>(item->Address)];
      // Only the bits in the item's DataMask are replaced, keeping the rest of a byte that items
      // share. Byte 0xF0 with mask 0x0F and raw value 0x05 becomes 0xF5.
      byte = static_cast<unsigned char>((byte & ~item->DataMask()) | (item->RawValue() & item->DataMask()));
    }
  }

  // A null store or recording passes no restore points or recording to the collector.
  ReportData Collect(const RestorePointStore* store = nullptr, const std::vector<LiveSample>* recording = nullptr) {
    ReportSources sources;
    sources.store = store;
    sources.recording = recording;
    return CollectReportData(*module, sources);
  }

  static std::vector<std::string> Captions(const ReportData& data) {
    std::vector<std::string> captions;
    for (const ReportGroup& g : data.groups)
      for (const ReportRow& r : g.rows) captions.push_back(r.caption);
    return captions;
  }

  // Returns the first row with that caption, or nullptr when none has it.
  static const ReportRow* Row(const ReportData& data, const std::string& caption) {
    for (const ReportGroup& g : data.groups)
      for (const ReportRow& r : g.rows)
        if (r.caption == caption) return &r;
    return nullptr;
  }

  fs::path folder;
};

TEST_F(ReportCollectorTest, SpeaksTheInterfaceLanguage) {
  struct Case {
    int language;
    const char* title;
    const char* firstPage;
    const char* changeover;
    const char* off;
  };
  for (const Case& c : {Case{kItalian, "Rapporto di assistenza", "Configurazione Vettura", "Tipo Cambio", "disattivo"},
                        Case{kEnglish, "Service report", "Vehicle Configuration", "Changeover Type", "off"}}) {
    module->Translator()->SetLanguage(c.language);
    const ReportData data = Collect();
    EXPECT_EQ(data.labels.title, c.title);
    // Both languages give three groups.
    ASSERT_EQ(data.groups.size(), 3u);
    EXPECT_EQ(data.groups[0].title, c.firstPage);
    const auto captions = Captions(data);
    EXPECT_NE(std::find(captions.begin(), captions.end(), c.changeover), captions.end());
    bool anyOff = false;
    for (const ReportGroup& g : data.groups)
      for (const ReportRow& r : g.rows) anyOff = anyOff || r.value == c.off;
    EXPECT_TRUE(anyOff) << c.title;
  }
}

TEST_F(ReportCollectorTest, ShowsValuesInWordsAndUnitsWithTheirLimits) {
  ASSERT_TRUE(N("TipoCambio").SetData(1));
  ASSERT_TRUE(N("GiriPerCambio").SetData(2000));
  const ReportData data = Collect();
  const ReportRow* mode = Row(data, "Changeover Type");
  ASSERT_NE(mode, nullptr);
  // A mode value shows its number and its word, with no limits. A speed shows its unit and its
  // range.
  EXPECT_EQ(mode->value, "1 (Acceleration)");
  EXPECT_EQ(mode->limits, "");
  const ReportRow* speed = Row(data, "Changeover RPM");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->value, "2000 RPM");
  EXPECT_EQ(speed->limits, "0 to 3000 RPM");
}

// The fields a check box or the changeover mode hides in the window are left out as well.
TEST_F(ReportCollectorTest, LeavesOutTheFieldsTheWindowHides) {
  struct Case {
    int flags;
    int changeover;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
  };
  // Each case sets FlagConfigurazione and TipoCambio, then checks which captions the report lists
  // and which it leaves out.
  const Case cases[] = {
      {0, 0, {"Changeover RPM", "Cut-Off"}, {"Priming Time", "Cut-Off RPM", "Fixed Default Position"}},
      {4, 2, {"Priming Time", "Cut-Off RPM", "Actuator Position in Cut-Off"}, {"Changeover RPM", "Fixed Default Position"}},
      {8 | 1, 1, {"Fixed Default Position", "Full Throttle Time"}, {"Cut-Off RPM"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ASSERT_TRUE(N("FlagConfigurazione").SetData(c.flags));
    ASSERT_TRUE(N("TipoCambio").SetData(c.changeover));
    const auto captions = Captions(Collect());
    for (const char* s : c.shown) EXPECT_NE(std::find(captions.begin(), captions.end(), s), captions.end()) << s;
    for (const char* h : c.hidden) EXPECT_EQ(std::find(captions.begin(), captions.end(), h), captions.end()) << h;
  }
}

TEST_F(ReportCollectorTest, ListsWhatChangedSinceTheNewestRestorePoint) {
  // Checks three stages: an empty store, one restore point matching the controller, and then
  // changed values compared with that point.
  RestorePointStore store(folder / "points");
  ReportData data = Collect(&store);
  EXPECT_EQ(data.differencesHeading, "Differences from the previous restore point");
  EXPECT_EQ(data.differencesNote, "No restore point of this controller was kept before.");

  RestorePointRequest request;
  request.identification = IdentificationHex(module->IdentificationRecord());
  ASSERT_TRUE(module->ExportConfigurationText(request.configurationText));
  ASSERT_EQ(store.Store(request).kind, StoreOutcome::Kind::Stored);
  data = Collect(&store);
  EXPECT_TRUE(data.differences.empty());
  EXPECT_EQ(data.differencesNote, "No differences: the controller holds what the restore point keeps.");
  // Once a point exists, the heading names its time in UTC.
  EXPECT_NE(data.differencesHeading.find(" UTC"), std::string::npos);

  // FlagConfigurazione 4 is set with the cut-off value. In the hiding cases above, flag 4 is where
  // the "Cut-Off RPM" row is shown.
  ASSERT_TRUE(N("FlagConfigurazione").SetData(4));
  ASSERT_TRUE(N("GiriCutOff").SetData(3000));
  data = Collect(&store);
  const auto cutOff = std::find_if(data.differences.begin(), data.differences.end(),
                                   [](const ReportDifference& d) { return d.caption == "Cut-Off RPM"; });
  ASSERT_NE(cutOff, data.differences.end());
  EXPECT_EQ(cutOff->now, "3000 RPM");
  EXPECT_NE(cutOff->before, cutOff->now);
}

TEST_F(ReportCollectorTest, WithoutALinkSaysSoAndComparesNothing) {
  // After disconnecting, controller and port read "not connected", and no differences heading is
  // given. The three groups are still collected.
  module->Disconnect(false);
  const RestorePointStore store(folder / "points");
  const ReportData data = Collect(&store);
  EXPECT_EQ(data.controller, "not connected");
  EXPECT_EQ(data.port, "not connected");
  EXPECT_TRUE(data.differencesHeading.empty());
  EXPECT_EQ(data.groups.size(), 3u);
}

LiveSample At(double seconds, double volts) {
  LiveSample s;
  s.seconds = seconds;
  // The volts go in the first value column, the one LastLambdaSpan reads.
  s.values[0] = volts;
  return s;
}

LiveSample Gap() {
  LiveSample s;
  s.gap = true;
  return s;
}

// LastLambdaSpan keeps the samples of the last 60 seconds and retimes them so the newest falls at
// 60. With samples at 0, 50 and 100 s, the newest is at 100, so the window starts at 40. The 0 s
// sample is dropped, and 50 and 100 become 10 and 60. A gap or a missing value gives a point with
// gap set, and the line breaks there. A gap alone gives nothing.
TEST(LastLambdaSpan, KeepsTheLastMinuteTimedFromItsStart) {
  struct Case {
    const char* what;
    std::vector<LiveSample> samples;
    std::vector<LambdaPoint> expected;
  };
  const Case cases[] = {
      {"nothing recorded", {}, {}},
      {"only a gap", {Gap()}, {}},
      {"shorter than a minute", {At(0, 0.1), At(30, 0.9)}, {{30, 0.1, false}, {60, 0.9, false}}},
      {"older samples dropped", {At(0, 0.2), At(50, 0.4), At(100, 0.6)}, {{10, 0.4, false}, {60, 0.6, false}}},
      {"a gap breaks the line", {At(10, 0.1), Gap(), At(20, 0.5)}, {{50, 0.1, false}, {0, 0, true}, {60, 0.5, false}}},
      {"a value not available breaks it too", {At(10, 0.1), At(15, NAN), At(20, 0.5)},
       {{50, 0.1, false}, {0, 0, true}, {60, 0.5, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto points = LastLambdaSpan(c.samples, 60);
    ASSERT_EQ(points.size(), c.expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(points[i].gap, c.expected[i].gap);
      EXPECT_DOUBLE_EQ(points[i].seconds, c.expected[i].seconds);
      EXPECT_DOUBLE_EQ(points[i].volts, c.expected[i].volts);
    }
  }
}

}  // namespace
