// The wave construction dialog on a recording link: what it shows when it opens, the bytes
// the disconnected time is written as, in their order, and the Standard button.

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <sstream>

#include "gui/FormsTestSupport.h"
#include "components/comm/QorConnection.h"
#include "components/controls/NumericEdit.h"
#include "components/controls/ValueEditEx.h"
#include "components/translator/Translator.h"
#include "fixtures/FakeLink.h"
#include "gui/wave/FormOndaCostruita.h"
#include "platform/NumberText.h"

using namespace vzt;

namespace {

// Addresses in the fake link's memory, used both to seed bytes before a read and to match the
// address of each recorded WriteByAddress call.
constexpr int kHigh = 169, kLow = 170, kTicks = 171, kWaves = 172, kPeriods = 173;

// One byte write as the link recorded it; the defaulted equality lets whole sequences of writes be
// compared in order.
struct Write {
  int address, value;
  bool operator==(const Write&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Write& w) { return os << w.address << "=" << w.value; }

class WaveDialogTest : public ::testing::Test {
 protected:
  // Builds a module that records through host and whose wait does nothing, then attaches the fake
  // link already marked open.
  void SetUp() override {
    SetDecimalSeparator('.');
    DataModuleOptions options;
    options.host = &host;
    options.dllName = "NoLibraryHere.dll";
    options.wait = [](std::uint32_t) {};
    module = std::make_unique<TSerialDataModule>(options);
    link.open = true;
    module->QorConnection()->AttachLink(&link);
  }

  // The dialog goes before the module because it was built on a reference to it.
  void TearDown() override {
    dialog.reset();
    module.reset();
    SetDecimalSeparator('\0');
  }

  // The controller's bytes, read as the connection reads them, then a new dialog.
  void Open(std::initializer_list<Write> bytes = {}) {
    // Seeded bytes take effect only through ReadAll, which fills the module before the new dialog
    // reads it; each value is cut to one byte.
    for (const Write& b : bytes) link.memory[static_cast<std::size_t>(b.address)] = static_cast<unsigned char>(b.value);
    module->ReadAll();
    Reopen();
  }

  void Reopen() {
    dialog.reset();
    dialog = std::make_unique<TFormOndaCostruita>(*module);
    for (const ResourceError& e : dialog->ResourceErrors())
      ADD_FAILURE() << e.component << "." << e.property << ": " << e.reason;
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Clearing the log here keeps whatever the link logged while the dialog opened out of Writes,
    // so a test sees only what its own actions wrote.
    link.calls.clear();
  }

  // Each logged call is read as a name, a code, an address and a value; only fully parsed calls
  // named WriteByAddress are kept, and the code is dropped.
  std::vector<Write> Writes() const {
    std::vector<Write> writes;
    for (const std::string& call : link.calls) {
      std::istringstream in(call);
      std::string name;
      int code = 0;
      Write w{};
      if (in >> name >> code >> w.address >> w.value && name == "WriteByAddress") writes.push_back(w);
    }
    return writes;
  }

  TNumericEdit& TimeBox() const { return *dialog->Control<TNumericEdit>("NumericEditSondaSconnessa"); }
  QString Text(const char* box) const { return dialog->Control<QLineEdit>(box)->text(); }

  test::RecordingHost host;
  test::FakeLink link;  // outlives the module, which lets it go
  std::unique_ptr<TSerialDataModule> module;
  std::unique_ptr<TFormOndaCostruita> dialog;
};

struct OpenCase {
  int periods, ticks;
  const char* shown;
};

class OpenTest : public WaveDialogTest, public ::testing::WithParamInterface<OpenCase> {};

// The expected times fit 0.02 per tick and 5.12 per period, where a nonzero tick count also counts
// its partial period among the periods: 3 periods and 100 ticks show 2×5.12 + 100×0.02 = 12.24,
// while 25 periods and 0 ticks show 128.
TEST_P(OpenTest, ShowsTheTimeTheBytesHold) {
  const OpenCase& c = GetParam();
  Open({{kPeriods, c.periods}, {kTicks, c.ticks}, {kHigh, 25}, {kLow, 40}, {kWaves, 7}});
  EXPECT_EQ(TimeBox().text(), c.shown);
  // The wave edits step by 0.02 too: 25 shows as 0.5 and 40 as 0.8.
  EXPECT_EQ(Text("QorValEditNVolteAlto"), "0.5");
  EXPECT_EQ(Text("QorValueEditNVolteBasso"), "0.8");
  EXPECT_EQ(Text("QorValueEditNumeroOnde"), "7");
}

INSTANTIATE_TEST_SUITE_P(Bytes, OpenTest,
                         ::testing::Values(OpenCase{3, 100, "12.24"}, OpenCase{1, 0, "5.12"}, OpenCase{0, 0, "0"},
                                           OpenCase{1, 75, "1.5"}, OpenCase{25, 0, "128"},
                                           OpenCase{117, 0, "599.04"}, OpenCase{200, 10, "1019.08"}));

struct EnterCase {
  const char* what;
  const char* typed;
  char separator;
  std::vector<Write> writes;
  const char* reopened;
};

void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.what; }

class EnterTest : public WaveDialogTest, public ::testing::WithParamInterface<EnterCase> {};

// Periods are written before the ticks and again after them only when the ticks are nonzero:
// typing 6 writes 1 period (5.12), 44 ticks (0.88), then 2; 128 is 25 whole periods, so no third
// write; 605 is held at 117 periods, shown as 599.04.
TEST_P(EnterTest, EnterWritesPeriodsThenTicksThenPeriodsAgain) {
  const EnterCase& c = GetParam();
  SetDecimalSeparator(c.separator);
  Open();
  TNumericEdit& box = TimeBox();
  // Select all and Backspace empty the box so the typed text replaces what it showed.
  box.setFocus(Qt::TabFocusReason);
  box.selectAll();
  QTest::keyClick(&box, Qt::Key_Backspace);
  QTest::keyClicks(&box, c.typed);
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_EQ(Writes(), c.writes);
  // Pending events run before the text check, and a fresh dialog on the same module must then show
  // the same text.
  QCoreApplication::processEvents();
  EXPECT_EQ(box.text(), c.reopened) << "the box shows what was stored";
  Reopen();
  EXPECT_EQ(TimeBox().text(), c.reopened);
}

INSTANTIATE_TEST_SUITE_P(
    Times, EnterTest,
    ::testing::Values(
        EnterCase{"One", "1", '.', {{kPeriods, 0}, {kTicks, 50}, {kPeriods, 1}}, "1"},
        EnterCase{"Zero", "0", '.', {{kPeriods, 0}, {kTicks, 0}}, "0"},
        EnterCase{"Empty", "", '.', {{kPeriods, 0}, {kTicks, 0}}, "0"},
        EnterCase{"BeyondTheLongest", "605", '.', {{kPeriods, 117}, {kTicks, 0}}, "599.04"},
        EnterCase{"Six", "6", '.', {{kPeriods, 1}, {kTicks, 44}, {kPeriods, 2}}, "6"},
        EnterCase{"Ten", "10", '.', {{kPeriods, 1}, {kTicks, 244}, {kPeriods, 2}}, "10"},
        EnterCase{"Eleven", "11", '.', {{kPeriods, 2}, {kTicks, 38}, {kPeriods, 3}}, "11"},
        EnterCase{"TwoDecimals", "12.24", '.', {{kPeriods, 2}, {kTicks, 100}, {kPeriods, 3}}, "12.24"},
        EnterCase{"OneAndAHalfItalian", "1,5", ',', {{kPeriods, 0}, {kTicks, 75}, {kPeriods, 1}}, "1,5"},
        EnterCase{"OneTwentyEight", "128", '.', {{kPeriods, 25}, {kTicks, 0}}, "128"}),
    [](const auto& info) { return std::string(info.param.what); });

// The opening time 10.38 is 2×5.12 + 7×0.02 from 3 periods and 7 ticks; with the link open the
// defaults go out as high, low, waves, ticks, periods.
TEST_F(WaveDialogTest, StandardButtonWritesTheDefaultWaveWhileTheLinkIsOpen) {
  Open({{kHigh, 50}, {kLow, 60}, {kWaves, 9}, {kTicks, 7}, {kPeriods, 3}});
  ASSERT_EQ(TimeBox().text(), "10.38");
  auto& standard = *dialog->Control<QAbstractButton>("ButtonStandard");

  link.open = false;
  QTest::mouseClick(&standard, Qt::LeftButton);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(TimeBox().text(), "10.38");

  link.open = true;
  QTest::mouseClick(&standard, Qt::LeftButton);
  EXPECT_EQ(Writes(), (std::vector<Write>{{kHigh, 18}, {kLow, 18}, {kWaves, 1}, {kTicks, 0}, {kPeriods, 0}}));
  EXPECT_EQ(TimeBox().text(), "0");
  EXPECT_EQ(Text("QorValEditNVolteAlto"), "0.36");
  EXPECT_EQ(Text("QorValueEditNumeroOnde"), "1");
}

TEST_F(WaveDialogTest, OkClosesWithoutWriting) {
  Open();
  dialog->hide();
  // exec blocks until the dialog closes, so the click is queued on a zero timer to run inside its
  // loop.
  QTimer::singleShot(0, [this] { QTest::mouseClick(dialog->Control<QAbstractButton>("ButtonOK"), Qt::LeftButton); });
  EXPECT_EQ(dialog->exec(), QDialog::Accepted);
  EXPECT_TRUE(Writes().empty());
}

// The caption follows the interface language like the rest of the dialog.
TEST_F(WaveDialogTest, CaptionIsInTheInterfaceLanguage) {
  // Each of the four languages is set in turn and its texts applied to the same open dialog, whose
  // title must follow.
  Open();
  TTranslator& translator = *module->Translator();
  translator.SetDllName(test::LanguageLibraryPath());
  ASSERT_TRUE(translator.LoadLanguageLibrary()) << translator.LibraryProblem();
  const char* const captions[] = {"Costruzione Onda", "Built Wave", "Budowa fali", "Construcción de la onda"};
  for (int language = 0; language < 4; ++language) {
    translator.SetLanguage(language);
    dialog->ApplyTexts(translator);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(captions[language]));
  }
}

}  // namespace
