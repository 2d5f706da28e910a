// Every window on the screens installers have: the program's windows, connected to the
// simulated controller, in every interface language, must lie whole inside the part of the
// screen that task bars leave free, and draw their pictures with the screen's own pixels.
// The test program runs once per screen (see CMakeLists.txt), each an offscreen screen named
// after its size, and saves the windows as PNG files for a reviewer, per screen.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "gui/main/AboutBox.h"
#include "gui/chart/ChartView.h"
#include "gui/chart/ChartWindow.h"
#include "gui/restorepoints/CompareWindow.h"
#include "gui/restorepoints/DifferencesTable.h"
#include "gui/chart/LiveTrace.h"
#include "gui/restorepoints/LoadStoppedDialog.h"
#include "gui/restorepoints/RestorePointsFeature.h"
#include "gui/restorepoints/RestorePointsWindow.h"
#include "gui/config/ConfigWindowAdapter.h"
#include "gui/main/FormAttesa.h"
#include "gui/main/FormMain.h"
#include "gui/main/LinkMessageRouter.h"
#include "gui/shared/QtHost.h"
#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "components/controls/QorLabel.h"
#include "components/translator/Translator.h"
#include "datamodule/Host.h"
#include "datamodule/SerialDataModule.h"
#include "ecusim/SimulatorProcess.h"
#include "gui/config/FormConfig.h"
#include "gui/wave/FormOndaCostruita.h"
#include "gui/resource/PageControl.h"
#include "platform/widgets/AnimationPlayer.h"
#include "platform/widgets/WidgetScaler.h"

using namespace vzt;

namespace {

constexpr int kEnglish = 1;

std::string Text(const QRect& r) {
  std::ostringstream out;
  out << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
  return out.str();
}

// What a screen's name says it is: WxH, then +X+Y for its place among the screens and @R for
// its device pixel ratio.
struct ScreenName {
  QRect geometry;
  qreal ratio = 1;
};

std::optional<ScreenName> ParseScreenName(const QString& name) {
  static const QRegularExpression pattern(R"(^(\d+)x(\d+)(?:\+(\d+)\+(\d+))?(?:@(\d+))?$)");
  const QRegularExpressionMatch m = pattern.match(name);
  if (!m.hasMatch()) return std::nullopt;
  ScreenName screen;
  screen.geometry = QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
  if (!m.captured(5).isEmpty()) screen.ratio = m.captured(5).toInt();
  return screen;
}

QString ScreenshotFolder() {
  const QString name = QGuiApplication::primaryScreen()->name();
  return QString(VZT_SCREENSHOT_DIR) + "/" + (name.isEmpty() ? QString("default") : name);
}

void Save(QWidget& window, const QString& name) {
  QDir().mkpath(ScreenshotFolder());
  EXPECT_TRUE(window.grab().save(ScreenshotFolder() + "/" + name)) << name.toStdString();
}

void ProcessEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The window's frame lies in the available area of its screen, and so does every widget of
// it the user can see; none sticks out of the widget that holds it, where it would be cut, and
// no text is wider than its label.
void ExpectWhollyInside(QWidget& window, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(window.isVisible());
  const QRect area = window.screen()->availableGeometry();
  EXPECT_TRUE(area.contains(window.frameGeometry()))
      << "frame " << Text(window.frameGeometry()) << " in " << Text(area);
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisible()) continue;
    const std::string name = w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString();
    const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
    EXPECT_TRUE(area.contains(global)) << name << " at " << Text(global) << " in " << Text(area);
    EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
        << name << " at " << Text(w->geometry()) << " cut by its parent, " << Text(w->parentWidget()->rect());
    // Texts must fit their labels; a live value is as long as the controller makes it.
    auto* label = qobject_cast<QLabel*>(w);
    if (label && !label->wordWrap() && !label->text().isEmpty() && !dynamic_cast<TQorLabel*>(label)) {
      EXPECT_LE(label->sizeHint().width(), label->width()) << name << " \"" << label->text().toStdString() << "\" cut";
    }
  }
}

// Every column of a table is as wide as its widest text and its heading; the last takes the
// room left over.
void ExpectColumnsFitTheirTexts(QTableWidget& table, const std::string& what) {
  SCOPED_TRACE(what);
  for (int column = 0; column + 1 < table.columnCount(); ++column) {
    int needed = table.horizontalHeader()->sectionSizeHint(column);
    for (int row = 0; row < table.rowCount(); ++row)
      if (const QTableWidgetItem* cell = table.item(row, column))
        needed = std::max(needed, table.fontMetrics().horizontalAdvance(cell->text()));
    EXPECT_GE(table.columnWidth(column), needed) << "column " << column;
  }
}

// A window laid out by Qt takes the scale of the designed windows: its font is the
// toolkit's, drawn larger by the scale.
void ExpectScaledFont(QWidget& window, const std::string& what) {
  const ScreenScale scale = ScaleForArea(AvailableArea(&window).size());
  const QFont designed = QApplication::font(&window);
  if (designed.pixelSize() > 0)
    EXPECT_EQ(window.font().pixelSize(), scale.Rounded(designed.pixelSize())) << what;
  else
    EXPECT_DOUBLE_EQ(window.font().pointSizeF(), designed.pointSizeF() * scale.Factor()) << what;
}

// The program's windows as main() makes them, on the real screen, against the simulator.
class WindowFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(simulator.Start({"--eeprom", simulator.EepromPath()}));
    setenv("SERQOR_DEVICE", simulator.LinkPath().c_str(), 1);
    host.SetMessageBoxPresenter([this](const QtHost::MessageBoxRequest& r) {
      boxes.push_back(r.text.toStdString());
      return MessageResult::Ok;
    });
    DataModuleOptions moduleOptions;
    moduleOptions.host = &host;
    module = std::make_unique<TSerialDataModule>(moduleOptions);
    FormMainOptions options;
    options.brandingLibrary = "TestBranding.dll";
    options.askFileName = [](FileDialogKind, QWidget*) { return QString(); };
    form = std::make_unique<TFormMain>(*module, host, options);
    config = std::make_unique<ConfigWindowAdapter<TFormConfig>>(*module, form.get());
    host.SetMainWindow(form.get());
    host.SetConfigWindow(config.get());
    form->SetConfigWindow(config.get());
    LinkMessageRouter::Install(module.get(), form.get(), config.get());
    trace = std::make_unique<LiveTrace>(*module, [] { return false; });
    points = std::filesystem::temp_directory_path() / ("vzt-windowfit-" + std::to_string(::getpid()));
    restore = std::make_unique<RestorePointsFeature>(
        *module, host, RestorePointStore(points), [](QWidget*) { return QString(); }, [](const QString&) {});
  }

  void TearDown() override {
    restore.reset();
    trace.reset();
    std::filesystem::remove_all(points);
    LinkMessageRouter::Uninstall();
    host.SetConfigWindow(nullptr);
    if (form) form->SetConfigWindow(nullptr);
    config.reset();
    form.reset();
    module.reset();
    unsetenv("SERQOR_DEVICE");
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? std::string() : boxes.front());
  }

  void ShowConnected() {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->ActionConnectExecute();
    ProcessEvents();
    ASSERT_TRUE(module->QorConnection()->Link() && module->QorConnection()->Link()->IsOpen());
  }

  TFormConfig& Config() { return config->Window(); }

  // Shown as the F1 command shows it, with the options that show the most fields ticked and
  // the limit hint beside the changeover engine speed.
  void ShowConfig() {
    TFormConfig& window = Config();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    module->DataRefresher()->SetEnabled(true);
    for (const char* option : {"QorCheckBoxAff", "QorCheckBoxCutOff", "QorCheckBoxDef"}) {
      auto* box = window.Control<QAbstractButton>(option);
      ASSERT_NE(box, nullptr) << option;
      if (!box->isChecked()) box->click();
    }
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* speed = window.Control<QWidget>("QorValEditNGiriCambio");
    ASSERT_NE(speed, nullptr);
    speed->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    ASSERT_TRUE(window.Control<QWidget>("LabelLimite")->isVisible());
  }

  void HideConfig() {
    module->DataRefresher()->SetEnabled(false);
    Config().hide();
  }

  // Runs `inspect` on the about box while it is shown modally.
  void InspectAboutBox(const std::function<void(TAboutBox&)>& inspect) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      if (auto* box = dynamic_cast<TAboutBox*>(QApplication::activeModalWidget())) {
        seen = true;
        inspect(*box);
        box->reject();
      }
    });
    form->ActionAboutExecute();
    EXPECT_TRUE(seen);
  }

  std::string LanguageName(int language) {
    return QString::fromStdU16String(module->Translator()->GetLanguageName(language)).toStdString();
  }

  SimulatorProcess simulator;
  QtHost host;
  std::unique_ptr<TSerialDataModule> module;
  std::unique_ptr<TFormMain> form;
  std::unique_ptr<ConfigWindowAdapter<TFormConfig>> config;
  std::unique_ptr<LiveTrace> trace;
  std::filesystem::path points;
  std::unique_ptr<RestorePointsFeature> restore;
  std::vector<std::string> boxes;

  // A restore point of the controller as connected, then a parameter changed, so that the
  // tables have rows.
  std::string PointWithADifference() {
    restore->AfterConnect();
    const auto listed = restore->Keeper().Store().ListAll();
    if (listed.empty()) return {};
    TQorNumber* cutOff = module->Number("GiriCutOff");
    if (cutOff) cutOff->SetInt(cutOff->GetInt() == 2000 ? 2100 : 2000);
    return listed.front().file;
  }

  // A load that stopped halfway, with a restore point of the state before it.
  VerifiedLoadResult StoppedLoad() {
    VerifiedLoadResult result;
    result.connectedIdentification = IdentificationHex(module->IdentificationRecord());
    result.load.stop = LoadOutcome::Stop::WriteFailed;
    result.load.failedParameter = "GiriCutOff";
    result.load.parameters = 40;
    result.load.parametersWritten = 12;
    RestorePoint point;
    point.time = "2026-12-12T17:13:00.123Z";
    result.pointKept = point;
    return result;
  }

  // The windows Qt lays out, shown one after the other to `inspect`.
  void ShowLaidOutWindows(const std::function<void(QWidget&, const std::string&)>& inspect) {
    const std::string pointFile = PointWithADifference();
    ASSERT_FALSE(pointFile.empty());
    {
      ChartWindow chart(*trace, form.get());
      chart.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
      ProcessEvents();
      inspect(chart, "chart window");
    }
    {
      RestorePointsWindow window(*module, host, restore->Keeper(), form.get());
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      ProcessEvents();
      inspect(window, "restore points window");
    }
    {
      CompareWindow window(*module, [](QWidget*) { return QString(); }, form.get());
      window.SetFileB(pointFile);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      ProcessEvents();
      inspect(window, "compare window");
    }
    {
      LoadStoppedDialog dialog(*module, StoppedLoad(), form.get());
      dialog.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      ProcessEvents();
      inspect(dialog, "load stopped dialog");
    }
  }
};

// A screen file the platform could not read would leave its default screen in its place.
TEST_F(WindowFitTest, RunsOnTheScreenItWasStartedFor) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const char* platform = getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform).find("configfile=") == std::string::npos)
    GTEST_SKIP() << "no screen asked for; the platform's is " << Text(screen->geometry());
  const std::optional<ScreenName> requested = ParseScreenName(screen->name());
  ASSERT_TRUE(requested) << "screen \"" << screen->name().toStdString() << "\" instead of the file's";
  EXPECT_EQ(Text(screen->geometry()), Text(requested->geometry));
  EXPECT_EQ(screen->devicePixelRatio(), requested->ratio);
}

TEST_F(WindowFitTest, EveryWindowLiesWhollyInsideTheAvailableAreaInEveryLanguage) {
  ShowConnected();
  for (int language = 0; language < module->Translator()->LanguageCount(); ++language) {
    SCOPED_TRACE(LanguageName(language));
    form->ToolButtonLingueClick(language);
    ProcessEvents();
    ExpectWhollyInside(*form, "main window");

    ShowConfig();
    TFormConfig& window = Config();
    for (int page = 0; page < window.PageControl()->PageCount(); ++page) {
      window.PageControl()->SetActivePageIndex(page);
      ProcessEvents();
      ExpectWhollyInside(window, "configuration window, page " + std::to_string(page + 1));
    }

    TFormOndaCostruita wave(*module, &window);
    wave.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wave));
    ExpectWhollyInside(wave, "wave construction dialog");
    wave.close();
    HideConfig();

    TFormAttesa wait(0, form.get());
    wait.SetMessage(module->Texts().TextWaitLabel);
    wait.Show();
    ExpectWhollyInside(wait, "wait window");
    wait.hide();

    InspectAboutBox([](TAboutBox& box) { ExpectWhollyInside(box, "about box"); });

    ShowLaidOutWindows([](QWidget& window, const std::string& what) {
      ExpectWhollyInside(window, what);
      for (QTableWidget* table : window.findChildren<QTableWidget*>()) ExpectColumnsFitTheirTexts(*table, what);
    });
  }
}

// The chart, restore points and compare windows and the stopped load's dialog grow with the
// screen as the designed windows do: their fonts by the same scale.
TEST_F(WindowFitTest, LaidOutWindowsTakeTheSameScale) {
  ShowConnected();
  ShowLaidOutWindows([](QWidget& window, const std::string& what) {
    ExpectScaledFont(window, what);
    for (QWidget* child : window.findChildren<QWidget*>()) {
      if (child->isWindow()) continue;
      EXPECT_EQ(QFontInfo(child->font()).pixelSize(), QFontInfo(window.font()).pixelSize())
          << what << ": " << child->metaObject()->className() << " " << child->objectName().toStdString();
    }
  });
}

// The wait window and the about box follow the same scale as the other windows, taken from
// the available area of the screen they are on.
TEST_F(WindowFitTest, SmallWindowsScaleWithTheAvailableArea) {
  ShowConnected();
  const ScreenScale scale = ScaleForArea(form->screen()->availableGeometry().size());
  TFormAttesa wait(0, form.get());
  EXPECT_EQ(wait.size(), QSize(scale.Rounded(TFormAttesa::kClientWidth), scale.Rounded(TFormAttesa::kClientHeight)));
  TAboutBox designed(nullptr, QPixmap(), QSize(kDesignScreenWidth, kDesignScreenHeight));
  InspectAboutBox([&](TAboutBox& box) {
    EXPECT_EQ(box.size(), QSize(scale.Rounded(designed.width()), scale.Rounded(designed.height())));
  });
}

// On a screen with more device pixels than pixels (200 %), the animation and the picture
// have as many pixels as the screen gives them: no pixel of theirs is blown up.
TEST_F(WindowFitTest, PicturesHaveTheScreensOwnPixels) {
  ShowConnected();
  const qreal ratio = form->screen()->devicePixelRatio();

  TFormAttesa wait(0, form.get());
  wait.Show();
  const AnimationPlayer& player = *wait.Animate();
  const QImage& frame = player.Frame(player.CurrentFrame());
  EXPECT_EQ(frame.devicePixelRatio(), ratio);
  EXPECT_EQ(frame.size(), player.size() * ratio) << "the clip fills the scaled player";
  const QImage shown = const_cast<AnimationPlayer&>(player).grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(shown == frame.convertToFormat(QImage::Format_RGB32)) << "drawn pixel for pixel";

  InspectAboutBox([ratio](TAboutBox& box) {
    const QPixmap picture = box.AboutImage()->pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.devicePixelRatio(), ratio);
    const QSize room = box.AboutImage()->size() * ratio;
    EXPECT_TRUE(QRect(QPoint(), room).contains(QRect(QPoint(), picture.size())));
    EXPECT_TRUE(picture.width() == room.width() || picture.height() == room.height())
        << "fills its box: " << picture.width() << "x" << picture.height();
  });
}

// For the documentation and a reviewer: the windows in English, connected, options ticked.
TEST_F(WindowFitTest, SavesEveryWindow) {
  ShowConnected();
  form->ToolButtonLingueClick(kEnglish);
  ProcessEvents();
  Save(*form, "main.png");

  ShowConfig();
  TFormConfig& window = Config();
  // The engine running, as at the vehicle.
  QElapsedTimer waited;
  waited.start();
  auto* speed = window.Control<TQorLabel>("QorLabelGiri");
  while (waited.elapsed() < 15000 && speed->ShownValue() <= 1000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  for (int page = 0; page < window.PageControl()->PageCount(); ++page) {
    window.PageControl()->SetActivePageIndex(page);
    ProcessEvents();
    Save(window, QString("config-%1.png").arg(page + 1));
  }
  TFormOndaCostruita wave(*module, &window);
  wave.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&wave));
  Save(wave, "wave.png");
  wave.close();
  HideConfig();

  TFormAttesa wait(0, form.get());
  wait.SetCompletedText(module->Texts().TextCompleted);
  wait.SetCaption(module->Texts().TextWaitCaption);
  wait.SetMessage(module->Texts().TextWaitLabel);
  wait.Show();
  wait.SetProgress(40, true);
  Save(wait, "wait.png");
  wait.hide();

  InspectAboutBox([](TAboutBox& box) { Save(box, "about.png"); });

  ShowLaidOutWindows([](QWidget& window, const std::string& what) {
    QString name = QString::fromStdString(what);
    Save(window, name.replace(' ', '-') + ".png");
  });
}

}  // namespace
