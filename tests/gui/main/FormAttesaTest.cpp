// The wait window: its progress arithmetic and percentage line, the library's progress
// message on its way from the program's hook, the animation, the busy cursor.

#include <QLabel>
#include <filesystem>
#include <set>

#include "gui/AppFixture.h"
#include "gui/main/FormAttesa.h"
#include "gui/main/WaitAnimationClip.h"
#include "components/translator/Translator.h"
#include "platform/Library.h"
#include "platform/widgets/AnimationPlayer.h"
#include "platform/widgets/ProgressFill.h"

using namespace vzt;
using vzt::test::AppFixture;

namespace {

struct ProgressCase {
  const char* what;
  int start;
  unsigned wparam;
  long lparam;
  int position;
  int bar;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.what; }

class ProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTest, LibraryProgressAddsOrSets) {
  const ProgressCase& c = GetParam();
  TFormAttesa window(800);
  window.SetCompletedText(u"completato");
  window.SetProgress(c.start, true);
  // A zero lparam sets the position to wparam and any other lparam adds it, e.g. 40 + 10 = 50.
  window.LinkProgress(c.wparam, c.lparam);
  EXPECT_EQ(window.Position(), c.position);
  EXPECT_EQ(window.LabelCompleted()->text(), QString("%1% completato").arg(c.position));
  EXPECT_EQ(window.LMDProgressFill()->Position(), c.bar);
}

INSTANTIATE_TEST_SUITE_P(Arithmetic, ProgressTest,
                         ::testing::Values(ProgressCase{"Adds", 40, 10, 1, 50, 50},
                                           ProgressCase{"Sets", 40, 10, 0, 10, 10},
                                           ProgressCase{"AddingWrapsAtAByte", 250, 10, 1, 4, 4},
                                           ProgressCase{"BarStopsAtFull", 100, 155, 1, 255, 100},
                                           ProgressCase{"AnyNonzeroLParamAdds", 20, 5, -3, 25, 25}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(FormAttesa, LooksAsDesignedUntilTheCallerSetsIt) {
  TFormAttesa window(800);
  // Before any SetProgress the bar shows 70.
  EXPECT_EQ(window.LMDProgressFill()->Position(), 70);
  EXPECT_EQ(window.size(), QSize(342, 110));
  EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_EQ(window.font().family(), "Tahoma");
  const ProgressFill& bar = *window.LMDProgressFill();
  EXPECT_EQ(bar.size(), QSize(217, 25));
  EXPECT_EQ(bar.FillColorAt(0), QColor(255, 0, 0));
  EXPECT_EQ(bar.FillColorAt(bar.InnerRect().width() - 1), QColor(81, 47, 60));

  TFormAttesa wide(1024);
  // Scaled by 1024 / 800 = 1.28: 342 gives 437.76, rounded to 438; 110 gives 140.8, rounded to
  // 141; and the bar's 217 gives 277.76, rounded to 278.
  EXPECT_EQ(wide.size(), QSize(438, 141));
  EXPECT_EQ(wide.LMDProgressFill()->width(), 278);
}

// Drawn for the size it is shown at, with the screen's device pixels: the same picture,
// never a blown-up one.
TEST(FormAttesa, AnimationIsDrawnAtTheSizeAndPixelDensityItIsShownAt) {
  const std::vector<QImage> designed = WaitAnimationFrames();
  // 216 × 58 logical pixels at ratio 2 give frames of 432 × 116 device pixels.
  const std::vector<QImage> sharp = WaitAnimationFrames(QSize(216, 58), 2);
  ASSERT_EQ(sharp.size(), designed.size());
  for (std::size_t i = 0; i < sharp.size(); ++i) {
    EXPECT_EQ(sharp[i].size(), QSize(432, 116));
    EXPECT_EQ(sharp[i].devicePixelRatio(), 2);
    EXPECT_LE(sharp[i].colorCount(), 16);
    // Each sharp frame, shrunk to the designed 120 × 32 without smoothing, must match it in more
    // than 9/10 of its pixels, that is more than 3456 of 3840.
    const QImage shrunk = sharp[i].scaled(designed[i].size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int alike = 0;
    for (int y = 0; y < shrunk.height(); ++y)
      for (int x = 0; x < shrunk.width(); ++x) alike += shrunk.pixel(x, y) == designed[i].pixel(x, y);
    EXPECT_GT(alike, shrunk.width() * shrunk.height() * 9 / 10) << "frame " << i << " shows the same picture";
  }
}

TEST(FormAttesa, AnimationIsNineFramesOf120By32InSixteenColoursLooping) {
  const std::vector<QImage> frames = WaitAnimationFrames();
  ASSERT_EQ(frames.size(), 9u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].size(), QSize(120, 32));
    EXPECT_LE(frames[i].colorCount(), 16);
    // Each frame differs from the next, and the last from the first, since i + 1 wraps round.
    EXPECT_NE(frames[i], frames[(i + 1) % frames.size()]) << "frame " << i << " moves on";
  }
  TFormAttesa window(800);
  AnimationPlayer& player = *window.Animate();
  EXPECT_EQ(player.FrameCount(), 9);
  EXPECT_FALSE(player.Playing());
  window.StartAnimation();
  EXPECT_TRUE(player.Playing());
  EXPECT_EQ(player.FrameAt(199), 0);
  EXPECT_EQ(player.FrameAt(200), 1);
  // Frames advance every 200 and wrap after nine: 9 × 200 + 450 = 2250 is step 11, which is frame
  // 2.
  EXPECT_EQ(player.FrameAt(9 * 200 + 450), 2);
}

// ------------------------------------------------------------------ during a routine

// A wait window that remembers what it showed and can act when it first shows progress.
class ProbeWindow : public TFormAttesa {
 public:
  ProbeWindow(std::vector<QString>& lines, std::vector<bool>& busy, std::function<void()> first)
      : TFormAttesa(800), lines_(lines), busy_(busy), first_(std::move(first)) {}

 protected:
  void ShowProgress(int position, const std::u16string& line) override {
    TFormAttesa::ShowProgress(position, line);
    lines_.push_back(QString::fromStdU16String(line));
    const QCursor* cursor = QApplication::overrideCursor();
    // True only when an override cursor is set and it is the busy one.
    busy_.push_back(cursor && cursor->shape() == Qt::BusyCursor);
    // exchange empties first_ before calling it, so the action runs at the first progress only,
    // even if it leads to more progress.
    if (auto first = std::exchange(first_, nullptr)) first();
  }

 private:
  std::vector<QString>& lines_;
  std::vector<bool>& busy_;
  std::function<void()> first_;
};

class ProbeHost : public QtHost {
 public:
  std::unique_ptr<WaitWindow> CreateWaitWindow() override {
    ++created;
    // Every window created shares the host's vectors, and created counts the windows.
    return std::make_unique<ProbeWindow>(lines, busy, onFirstProgress);
  }
  int created = 0;
  std::vector<QString> lines;
  std::vector<bool> busy;
  std::function<void()> onFirstProgress;
};

class WaitDuringSaveTest : public AppFixture {
 protected:
  void SaveOffline() {
    StoreLanguage(0);
    // The process id keeps parallel runs from sharing the file, which is removed after the save.
    const std::string file = std::filesystem::temp_directory_path() / ("vzt-wait-" + std::to_string(::getpid()) + ".vmx");
    DataModuleOptions options;
    options.host = &probe;
    // No link library is named, so the save runs without a controller.
    options.dllName = "";
    module = std::make_unique<TSerialDataModule>(options);
    module->Translator()->SetDllName(ProgramFolder() + "/Dizionario/Languages.dll");
    module->Translator()->LoadLanguageLibrary();
    module->LoadSharedTexts();
    // The router is installed on this module so that a library message, such as the one the first
    // progress sends, reaches its wait window.
    LinkMessageRouter::Install(module.get(), nullptr, nullptr);
    EXPECT_TRUE(module->Save(file));
    std::filesystem::remove(file);
  }

  ProbeHost probe;
};

TEST_F(WaitDuringSaveTest, LibraryProgressReachesTheCurrentWaitWindowThroughTheHook) {
  // Sent from inside the first progress update: wparam 10 with a nonzero lparam adds 10 to 0, so
  // the second line reads 10%.
  probe.onFirstProgress = [] { SerQorHostMessage(MSG_LINK_PROGRESS, 10, 1); };
  SaveOffline();
  ASSERT_EQ(probe.created, 1);
  ASSERT_GE(probe.lines.size(), 3u);
  EXPECT_EQ(probe.lines[0], "0% completato");
  EXPECT_EQ(probe.lines[1], "10% completato");
  // The last line is one component short of the whole, e.g. 4 components give 3 × 100 / 4 = 75%.
  EXPECT_EQ(probe.lines.back(), QString("%1% completato").arg((module->Components().size() - 1) * 100 /
                                                              module->Components().size()));
}

TEST_F(WaitDuringSaveTest, BusyCursorShowsWhileTheWindowWorksAndGoesAfter) {
  SaveOffline();
  ASSERT_FALSE(probe.busy.empty());
  // A set equal to {true} means every progress update saw the busy cursor.
  EXPECT_EQ(std::set<bool>(probe.busy.begin(), probe.busy.end()), std::set<bool>{true});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
