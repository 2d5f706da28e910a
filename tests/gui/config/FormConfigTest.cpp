// The vehicle configuration window without a controller: its resource, its size on
// different screens, keys, focus chain, limit hint, texts, popup menu and panel hooks.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>

#include "gui/FormsTestSupport.h"
#include "gui/config/ConfigWindowAdapter.h"
#include "components/controls/ChildLabel.h"
#include "components/controls/QorCheckBox.h"
#include "components/controls/QorComboBox.h"
#include "components/controls/QorLabel.h"
#include "components/controls/ValueEditEx.h"
#include "components/translator/Translator.h"
#include "gui/resource/PageControl.h"
#include "gui/resource/PlainControl.h"
#include "gui/resource/TabSheet.h"
#include "platform/NumberText.h"
#include "platform/widgets/PanelStatusBar.h"

using namespace vzt;
using vzt::test::FormFixture;

namespace {

// Tests the vehicle configuration window by building it through the FormFixture helpers, mostly
// CreateOffline, then finding its controls by object name with Control and driving them with
// Focus, ShowWindow and Qt key clicks. The parameterised suites ScreenTest and HintTest derive
// from this fixture, so they share its helpers and the form and module it holds. Hint looks the
// range label up by name on each call, so it always refers to the window built in the current
// test. FocusedName turns the application's focus widget into a name that can be compared, and
// gives an empty string when nothing has focus instead of dereferencing null.
class FormConfigTest : public FormFixture {
 protected:
  TPlainLabel& Hint() const { return Control<TPlainLabel>("LabelLimite"); }
  QString FocusedName() const {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
  }
};

TEST_F(FormConfigTest, ResourceLoadsWithThePagesInOrder) {
  CreateOffline();
  // Each resource error becomes its own non-fatal failure, so one run lists every bad component
  // and property instead of stopping at the first.
  for (const ResourceError& e : form->ResourceErrors())
    ADD_FAILURE() << e.component << "." << e.property << ": " << e.reason;
  TPageControl* pages = form->PageControl();
  ASSERT_NE(pages, nullptr);
  // ASSERT rather than EXPECT stops the test before Page(i) and tabText(i) are read for indexes 0
  // to 2 on a control with fewer pages.
  ASSERT_EQ(pages->PageCount(), 3);
  // The page order does not follow the name order: TabSheet3 is the second tab and TabSheet2 the
  // third.
  const char* names[] = {"TabSheet1", "TabSheet3", "TabSheet2"};
  const char* captions[] = {"Configurazione Vettura", "Attuatore", "Configurazioni Opzionali"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pages->Page(i)->Name(), names[i]);
    EXPECT_EQ(pages->tabText(i), QString::fromUtf8(captions[i]));
  }
  EXPECT_EQ(form->windowTitle(), "Orvane R05U");
  // Offline the first panel shows the not-connected text and the reset button stays disabled until
  // a link is reported.
  EXPECT_EQ(form->StatusBar()->PanelText(0), "Centralina non connessa");
  EXPECT_FALSE(Control<QWidget>("ButtonReset").isEnabled());
}

// One screen size, the four size constraints expected on it, and the label spacing expected for an
// edit box, a combo box and a live-value label.
struct ScreenCase {
  int width, height;
  int minHeight, maxHeight, minWidth, maxWidth;
  int editSpacing, comboSpacing, liveSpacing;
};

class ScreenTest : public FormConfigTest, public ::testing::WithParamInterface<ScreenCase> {};

// Before the window is shown its frame is not known: the constraints are the area's.
TEST_P(ScreenTest, ConstraintsAndCaptionSpacingsFollowTheScreen) {
  const ScreenCase& c = GetParam();
  FormConfigOptions options;
  options.screen = QSize(c.width, c.height);
  // The screen size goes into the options before creation, because the constraints are computed
  // while the window is built.
  CreateOffline(options);
  EXPECT_EQ(form->minimumHeight(), c.minHeight);
  EXPECT_EQ(form->maximumHeight(), c.maxHeight);
  EXPECT_EQ(form->minimumWidth(), c.minWidth);
  EXPECT_EQ(form->maximumWidth(), c.maxWidth);
  EXPECT_EQ(Control<TValueEditEx>("QorValEditTempCambio").EditLabel()->LabelSpacing(), c.editSpacing);
  EXPECT_EQ(Control<TQorComboBox>("QorComboTipoAcc").ComboLabel()->LabelSpacing(), c.comboSpacing);
  EXPECT_EQ(Control<TQorLabel>("QorLabelGiri").ChildLabel()->LabelSpacing(), c.liveSpacing);
}

// The minimum width is 808 scaled by the height ratio and capped at the screen width: 808 × 1.28 =
// 1034.24 gives 1034 on 1366 x 768 but is capped to 1024 on 1024 x 768. Spacings scale the same
// way, e.g. 122 × 1.28 = 156.16 gives 156, and 122 × 1.2 = 146.4 gives 146.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenTest,
                         ::testing::Values(
                             // as designed; 808 wide would leave the area
                             ScreenCase{800, 600, 580, 600, 800, 800, 530, 550, 122},
                             // 530 x 1024 / 800 = 678.4, truncated
                             ScreenCase{1024, 768, 742, 768, 1024, 1024, 678, 704, 156},
                             // wide screens scale by their height: 768 / 600 as 1024 x 768
                             ScreenCase{1366, 768, 742, 768, 1034, 1366, 678, 704, 156},
                             // 720 / 600: 580 x 1.2 = 696, 808 x 1.2 = 969.6 truncated
                             ScreenCase{1280, 720, 696, 720, 969, 1280, 636, 660, 146}));

TEST_F(FormConfigTest, PageKeysWrapAndAltQCloses) {
  CreateOffline();
  ShowWindow();
  auto& first = Control<TQorComboBox>("QorComboTipoAcc");
  Focus(first);
  TPageControl* pages = form->PageControl();
  // Keys go to the focused widget, falling back to the form itself when nothing has focus, so the
  // window's key handling always receives them.
  const auto press = [this](int key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : form.get(), static_cast<Qt::Key>(key), shift);
  };
  // From the first page PageUp wraps to the last (index 2), and PageDown from the last wraps back
  // to 0.
  press(Qt::Key_PageUp);
  EXPECT_EQ(pages->currentIndex(), 2);
  press(Qt::Key_PageDown);
  EXPECT_EQ(pages->currentIndex(), 0);
  press(Qt::Key_PageDown);
  press(Qt::Key_PageDown);
  EXPECT_EQ(pages->currentIndex(), 2);
  press(Qt::Key_PageDown);
  EXPECT_EQ(pages->currentIndex(), 0);
  // Escape and a plain Q leave the window open; only Q with Alt and Shift closes it.
  press(Qt::Key_Escape);
  EXPECT_TRUE(form->isVisible());
  press(Qt::Key_Q);
  EXPECT_TRUE(form->isVisible());
  // Moving off the first page before closing is what lets the check after showing again prove that
  // the page is reset.
  press(Qt::Key_PageUp);
  press(Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_FALSE(form->isVisible());
  // Shown again, it opens on the first page.
  ShowWindow();
  EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(FormConfigTest, ArrowsFollowTheChainAndSkipTheHiddenSelector) {
  CreateOffline();
  ShowWindow();
  Focus(Control<QWidget>("QorComboTipoAcc"));
  const QStringList down = {"QorComboTipoSegnaleGiri", "QorComboTipoCambio", "QorValEditTempCambio",
                            "QorValEditNGiriCambio",   "QorValEditTempSovr", "QorComboTipoSensore",
                            "QorComboTipoTPS",         "QorComboTipoSonda",  "QorValEditRitardoSonda",
                            "QorComboTipoEmul",        "QorComboTipoAcc"};
  // Eleven Down presses walk the whole chain and wrap from QorComboTipoEmul back to
  // QorComboTipoAcc.
  for (const QString& next : down) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(FocusedName(), next);
  }
  // Up from the overlap time: the selector it names is never shown, so the tab order decides.
  Focus(Control<QWidget>("QorComboTipoSensore"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(FocusedName(), "QorValEditTempSovr");
}

// The box to enter, the page it sits on, the decimal separator to use, the expected hint, the
// control to move to afterwards, and the unit label the hint must not cover.
struct HintCase {
  const char* box;
  int page;
  char separator;
  const char* text;
  const char* leaveTo;
  const char* unit;  // the unit label beside the box, if any
};

// Gives gtest the box name when it prints a failing parameter, in place of the struct's raw bytes.
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.box; }

class HintTest : public FormConfigTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintTest, EnteringABoxShowsItsRangeBesideIt) {
  const HintCase& c = GetParam();
  CreateOffline();
  // The separator is set before the window is shown so the hint is formatted with it, as in
  // "(0;0,5 V)" for the last case.
  SetDecimalSeparator(c.separator);
  ShowWindow();
  // The box's page is made active first, since a widget on a hidden tab cannot take focus and the
  // hint would never appear.
  form->PageControl()->SetActivePageIndex(c.page);
  auto& box = Control<TValueEditEx>(c.box);
  Focus(box);
  TPlainLabel& hint = Hint();
  EXPECT_TRUE(hint.isVisible());
  EXPECT_EQ(hint.text(), QString::fromUtf8(c.text));
  // The hint is moved into the box's own container, so its geometry is compared in the same
  // coordinates as the box's.
  EXPECT_EQ(hint.parentWidget(), box.parentWidget());
  // Beside the box on its row, within the page, covering neither the box nor its unit label.
  const QWidget* unit = c.unit ? &Control<QWidget>(c.unit) : nullptr;
  EXPECT_TRUE(box.parentWidget()->rect().contains(hint.geometry()));
  EXPECT_FALSE(hint.geometry().intersects(box.geometry()));
  if (unit) {
    EXPECT_FALSE(hint.geometry().intersects(unit->geometry()));
  }
  // The hint is centred on the box's row with integer division: a box 21 high and a hint 13 high
  // put the hint 4 pixels below the box's top.
  EXPECT_EQ(hint.y(), box.y() + (box.height() - hint.height()) / 2);
  Focus(Control<QWidget>(c.leaveTo));
  EXPECT_FALSE(hint.isVisible());
}

// The name generator names each instance after its box. With an empty unit the hint still keeps
// the space before the closing bracket, as "(20;240 )" shows.
INSTANTIATE_TEST_SUITE_P(Boxes, HintTest,
                         ::testing::Values(HintCase{"QorValEditNGiriCambio", 0, '.', "(0;3000 RPM)", "QorComboTipoAcc", "LabelGiriCambio"},
                                           HintCase{"QorValEditTempCambio", 0, '.', "(0;40 °C)", "QorComboTipoAcc", "LabelGradi"},
                                           HintCase{"QorValEditTempSovr", 0, ',', "(0;1 s)", "QorComboTipoAcc", "LabelTempoSovr"},
                                           HintCase{"QorValEditMinPos", 1, '.', "(20;240 )", "QorCheckBoxAff", nullptr},
                                           HintCase{"QorValEditIstMinTPS", 2, ',', "(0;0,5 V)", "QorCheckBoxGuidaEco", nullptr}),
                         [](const auto& info) { return std::string(info.param.box); });

TEST_F(FormConfigTest, ABoxWithoutAnItemLeavesTheHintAsItWas) {
  CreateOffline();
  ShowWindow();
  form->PageControl()->SetActivePageIndex(1);
  auto& maxPosition = Control<TValueEditEx>("QorValEditMaxPos");
  Focus(maxPosition);
  // The enter handler is called directly with a box that has no item behind it; the hint keeps the
  // text and position it got from QorValEditMaxPos.
  form->QorValEditNGiriCambioEnter(&Control<TValueEditEx>("ValueEditTempoAffondata"));
  EXPECT_TRUE(Hint().isVisible());
  EXPECT_EQ(Hint().text(), "(0;240 )");
  // The hint starts 15 pixels to the right of the box's right edge.
  EXPECT_EQ(Hint().x(), maxPosition.x() + maxPosition.width() + 15);
}

TEST_F(FormConfigTest, TextsOfTheLanguageLibrary) {
  CreateOffline();
  TTranslator& translator = *module->Translator();
  translator.SetDllName(test::LanguageLibraryPath());
  ASSERT_TRUE(translator.LoadLanguageLibrary()) << translator.LibraryProblem();
  translator.SetLanguage(1);
  // The item value is set before the texts are applied, so the combo, refilled in the new
  // language, selects index 2 again.
  Item("TipoCambio").SetInt(2);
  form->ApplyTexts(translator);

  // The title is compared with string (3, 0) taken from the library itself, not with a literal.
  EXPECT_EQ(form->windowTitle(), QString::fromStdU16String(translator.GetString(3, 0)));
  EXPECT_EQ(form->PageControl()->tabText(2), "Optional Settings");
  EXPECT_EQ(Control<TValueEditEx>("QorValEditNGiriCambio").EditLabel()->text(), "Changeover RPM");
  EXPECT_EQ(Control<TQorLabel>("QorLabelLambda").ChildLabel()->text(), "Lambda");
  EXPECT_EQ(Control<QAbstractButton>("ButtonReset").text(), "Erase EEPROM");
  EXPECT_EQ(Control<TPlainLabel>("LabelGiriCutOff").text(), "RPM");
  auto& mode = Control<TQorComboBox>("QorComboTipoCambio");
  EXPECT_EQ(mode.ComboLabel()->text(), "Changeover Type");
  EXPECT_EQ(mode.count(), 3);
  EXPECT_EQ(mode.currentText(), "Start on Gas");  // the item's value shown again
  EXPECT_EQ(Control<TQorComboBox>("QorComboTipoSensore").count(), 3);
  EXPECT_EQ(Control<TQorComboBox>("QorComboTipoEmul").itemText(2), "Built wave");
  // The check boxes of flag bytes take their captions from the parameters' bits.
  EXPECT_EQ(Control<TQorCheckBox>("QorCheckBoxAff").text(), "Enable Full Throttle");
  EXPECT_EQ(Control<TQorCheckBox>("QorCheckBoxCutOff").text(), "Cut-Off");
  EXPECT_EQ(Control<TQorCheckBox>("QorCheckBoxDef").text(), "Set Fixed Default");
  EXPECT_EQ(Control<TQorCheckBox>("QorCheckBoxGuidaEco").text(), "Economy Driving");
  EXPECT_EQ(Control<TQorCheckBox>("QorCheckBoxFuoriGiri").text(), "Enable Over-Rev");
}

TEST_F(FormConfigTest, WithoutALanguageLibraryTheTextsAreEmpty) {
  CreateOffline();
  // With no library loaded every text comes out empty, but the combos still get their full item
  // counts, six for the throttle type.
  form->ApplyTexts(*module->Translator());
  EXPECT_EQ(form->windowTitle(), "");
  EXPECT_EQ(Control<TValueEditEx>("QorValEditTempSovr").EditLabel()->text(), "");
  EXPECT_EQ(Control<TQorCheckBox>("QorCheckBoxAff").text(), "");
  auto& throttle = Control<TQorComboBox>("QorComboTipoTPS");
  EXPECT_EQ(throttle.count(), 6);
  EXPECT_EQ(throttle.itemText(5), "");
  EXPECT_EQ(Control<TQorComboBox>("QorComboTipoSensore").count(), 3);
}

TEST_F(FormConfigTest, PopupMenuOffersEveryLanguage) {
  SetDecimalSeparator('.');
  DataModuleOptions moduleOptions;
  moduleOptions.host = &host;
  // The module is given a library name that does not exist, and the translator is then pointed at
  // the test library, so the menu's entries come from the library that was loaded afterwards.
  moduleOptions.dllName = "NoLibraryHere.dll";
  module = std::make_unique<TSerialDataModule>(moduleOptions);
  module->Translator()->SetDllName(test::LanguageLibraryPath());
  ASSERT_TRUE(module->Translator()->LoadLanguageLibrary());
  std::vector<int> chosen;
  FormConfigOptions options;
  options.chooseLanguage = [&chosen](int language) { chosen.push_back(language); };
  // CreateWindow takes the options directly, because the module was already built here rather than
  // by CreateOffline.
  CreateWindow(options);

  const QList<QAction*> actions = form->PopupMenuConfig()->actions();
  const int languages = module->Translator()->LanguageCount();
  ASSERT_GE(languages, 2);
  ASSERT_EQ(actions.size(), 1 + languages);  // the separator, then the languages
  EXPECT_TRUE(actions[0]->isSeparator());
  for (int i = 0; i < languages; ++i) {
    QAction* entry = actions[1 + i];
    EXPECT_EQ(entry->objectName(), QString("MenuLingua%1").arg(i));
    EXPECT_EQ(entry->text(), QString::fromStdU16String(module->Translator()->GetLanguageName(i)));
  }
  // actions[2] is the second language entry, so the callback receives index 1.
  actions[2]->trigger();
  EXPECT_EQ(chosen, std::vector<int>{1});
}

// Stands for the main window: its connect actions and its language handler.
class OwnerWindow : public QWidget {
  Q_OBJECT

 public:
  // Both actions are parented to the owner, so findChild can find them and they are deleted with
  // it.
  OwnerWindow() {
    for (const char* name : {"ActionConnect", "ActionDisconnect"}) {
      auto* action = new QAction(QString(name), this);
      action->setObjectName(name);
    }
  }
  // Language indexes received by the slot, in the order they arrived.
  std::vector<int> chosen;

 public slots:
  // The form's language entries reach this slot when no language callback is given, as the next
  // test checks.
  void ToolButtonLingueClick(int language) { chosen.push_back(language); }
};

TEST_F(FormConfigTest, PopupMenuSharesTheOwnersActionsAndLanguageHandler) {
  SetDecimalSeparator('.');
  DataModuleOptions moduleOptions;
  moduleOptions.host = &host;
  moduleOptions.dllName = "NoLibraryHere.dll";
  module = std::make_unique<TSerialDataModule>(moduleOptions);
  OwnerWindow owner;
  // The owner is passed as the window's parent, with a fixed 800 x 600 screen and the other
  // options left empty.
  form = std::make_unique<TFormConfig>(*module, &owner, FormConfigOptions{QSize(800, 600), {}, {}});
  const QList<QAction*> actions = form->PopupMenuConfig()->actions();
  // Four entries: the owner's two actions, a separator, and the single entry of the one nameless
  // language available without a library.
  ASSERT_EQ(actions.size(), 4);
  EXPECT_EQ(actions[0], owner.findChild<QAction*>("ActionConnect"));
  EXPECT_EQ(actions[1], owner.findChild<QAction*>("ActionDisconnect"));
  EXPECT_TRUE(actions[2]->isSeparator());
  actions[3]->trigger();
  EXPECT_EQ(owner.chosen, std::vector<int>{0});
  // The form is destroyed here so it does not outlive the owner, a local that is destroyed when
  // the test returns.
  form.reset();
}

TEST_F(FormConfigTest, WithoutALanguageLibraryThereIsOneNamelessLanguage) {
  CreateOffline();
  const QList<QAction*> actions = form->PopupMenuConfig()->actions();
  // A separator and one language entry, named MenuLingua0 with empty text.
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[1]->objectName(), "MenuLingua0");
  EXPECT_EQ(actions[1]->text(), "");
}

// A lamp group, an index within it, and the lamp expected to light.
struct LampCase {
  LampGroup group;
  int index;
  const char* lamp;  // null: no lamp answers to it
};

TEST_F(FormConfigTest, LampsAndTheDefaultPositionColour) {
  CreateOffline();
  const LampCase cases[] = {
      {LampGroup::Lambda, 0, "LMDProgressFillLambda0"}, {LampGroup::Lambda, 2, "LMDProgressFillLambda2"},
      {LampGroup::Throttle, 0, "LMDProgressFillTPS0"},  {LampGroup::Throttle, 3, "LMDProgressFillTPS3"},
      {LampGroup::Lambda, 3, nullptr},                  {LampGroup::Throttle, -1, nullptr},
      {LampGroup::Throttle, 4, nullptr},
  };
  const char* lamps[] = {"LMDProgressFillLambda0", "LMDProgressFillLambda1", "LMDProgressFillLambda2",
                         "LMDProgressFillTPS0",    "LMDProgressFillTPS1",    "LMDProgressFillTPS2",
                         "LMDProgressFillTPS3"};
  // Each case starts with all seven lamps dark, makes one SetLamp call and then expects exactly
  // one lamp at 100. Out-of-range indexes (Lambda 3, Throttle -1 and Throttle 4) light none.
  for (const LampCase& c : cases) {
    for (const char* lamp : lamps) Control<ProgressFill>(lamp).SetPosition(0);
    form->SetLamp(c.group, c.index, 100);
    for (const char* lamp : lamps)
      EXPECT_EQ(Control<ProgressFill>(lamp).Position(), c.lamp && std::string_view(c.lamp) == lamp ? 100 : 0)
          << lamp << " after lamp " << c.index;
  }
  EXPECT_EQ(Control<ProgressFill>("LMDProgressFillTPS3").FillColorAt(0), QColor(Qt::red));

  auto& label = Control<TQorLabel>("QorLabelDefault");
  // The label starts cyan; SetDefaultPositionColour reads its value as 0xRRGGBB, so 0xFFFF00 gives
  // red 255, green 255, blue 0.
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 255, 255));
  form->SetDefaultPositionColour(0xFFFF00);
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 255, 0));
}

// Lamps lit from data that stopped coming would claim a band nobody saw: they go dark.
TEST_F(FormConfigTest, LampsGoDarkWhenTheLiveDataStops) {
  CreateOffline();
  auto& lean = Control<ProgressFill>("LMDProgressFillLambda0");
  auto& idle = Control<ProgressFill>("LMDProgressFillTPS0");
  QElapsedTimer clock;
  clock.start();
  // Both groups are fed every 100 ms for twice the late limit, and the lamp must stay lit on every
  // pass while data keeps arriving.
  while (clock.elapsed() < TFormConfig::kLiveDataLateMs * 2) {  // data every 100 ms
    form->SetLamp(LampGroup::Lambda, 0, 100);
    form->SetLamp(LampGroup::Throttle, 0, 100);
    QTest::qWait(100);
    ASSERT_EQ(lean.Position(), 100);
  }
  EXPECT_EQ(idle.Position(), 100);
  // Waiting past the limit with a 300 ms margin gives the timer time to fire before the lamps are
  // checked.
  QTest::qWait(TFormConfig::kLiveDataLateMs + 300);
  EXPECT_EQ(lean.Position(), 0);
  EXPECT_EQ(idle.Position(), 0);
  // One new value relights a lamp at once, without waiting for a timer.
  form->SetLamp(LampGroup::Lambda, 0, 100);
  EXPECT_EQ(lean.Position(), 100) << "lit again by the next data";
}

// The lambda lamps say what their colours mean, in the interface language.
TEST_F(FormConfigTest, TheLambdaLampsNameTheirBands) {
  CreateOffline();
  TTranslator& translator = *module->Translator();
  translator.SetDllName(test::LanguageLibraryPath());
  ASSERT_TRUE(translator.LoadLanguageLibrary());
  // One interface language and the expected tooltips of the three lambda lamps, from the first
  // lamp to the third.
  const struct {
    int language;
    const char* tips[3];
  } cases[] = {{1, {"Lambda band: lean", "Lambda band: in band", "Lambda band: rich"}},
               {2, {"Pasmo lambda: uboga", "Pasmo lambda: w paśmie", "Pasmo lambda: bogata"}}};
  for (const auto& c : cases) {
    translator.SetLanguage(c.language);
    form->ApplyTexts(translator);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Control<ProgressFill>(("LMDProgressFillLambda" + std::to_string(i)).c_str()).toolTip().toStdString(), c.tips[i]);
  }
}

// The program reaches the window through its adapter, which finds the status bar by name.
TEST_F(FormConfigTest, TheProgramsAdapterDrivesTheWindow) {
  CreateOffline();
  // The adapter is built on the same module with no owner, and it reaches the window it wraps
  // through Window.
  ConfigWindowAdapter<TFormConfig> adapter(*module, nullptr);
  adapter.SetConnectionText("Connected elsewhere");
  EXPECT_EQ(adapter.Window().StatusBar()->PanelText(0), "Connected elsewhere");
  adapter.SetLamp(LampGroup::Lambda, 1, 100);
  EXPECT_EQ(adapter.Window().Control<ProgressFill>("LMDProgressFillLambda1")->Position(), 100);
  // Dialog and Window return the same object.
  EXPECT_EQ(&adapter.Dialog(), &adapter.Window());
}

TEST_F(FormConfigTest, LinkStateInTheStatusBar) {
  CreateOffline();
  // The connection texts are set on the module before LinkState is called, because LinkState takes
  // them from there.
  module->Texts().TextConnected = u"Connected";
  module->Texts().TextNotConnected = u"Not connected";
  PanelStatusBar& bar = *form->StatusBar();
  // When connected, the state is shown in green (0, 128, 0), the port is prefixed with "PORT: "
  // and the reset button is enabled.
  form->LinkState(true, u"COM2");
  EXPECT_EQ(bar.PanelText(0), "Connected");
  EXPECT_EQ(bar.PanelFontColor(0), QColor(0, 128, 0));
  EXPECT_EQ(bar.PanelText(1), "PORT: COM2");
  EXPECT_TRUE(Control<QWidget>("ButtonReset").isEnabled());
  // When disconnected, the state turns red, the port panel is cleared and the reset button is
  // disabled again.
  form->LinkState(false, u"COM2");
  EXPECT_EQ(bar.PanelText(0), "Not connected");
  EXPECT_EQ(bar.PanelFontColor(0), QColor(255, 0, 0));
  EXPECT_EQ(bar.PanelText(1), "");
  EXPECT_FALSE(Control<QWidget>("ButtonReset").isEnabled());
}

}  // namespace

#include "FormConfigTest.moc"
