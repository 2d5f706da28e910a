// The stand-ins for the status-bar and progress-fill pack, the animation player and the
// scaling of windows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <set>

#include "platform/widgets/AnimationPlayer.h"
#include "platform/widgets/PanelStatusBar.h"
#include "platform/widgets/ProgressFill.h"
#include "platform/widgets/WidgetScaler.h"

using namespace vzt;

namespace {

// Renders the widget to an image and reads one pixel of it.
QColor PixelAt(QWidget& w, QPoint p) { return w.grab().toImage().pixelColor(p); }

// ------------------------------------------------------------------ status bar

TEST(PanelStatusBar, PanelsKeepTheirOwnTextAndColourAndTheLastTakesTheRest) {
  // The fixed panel keeps 500 of 800 pixels, so kRestOfBar gets 300; after widening to 1000 the
  // last panel grows to 500 and the first stays put.
  PanelStatusBar bar;
  bar.resize(800, 22);
  bar.AddPanel(500, PanelStatusBar::Bevel::Raised, Qt::red, "Centralina non connessa");
  bar.AddPanel(PanelStatusBar::kRestOfBar, PanelStatusBar::Bevel::Lowered, QColor(0, 128, 0));
  bar.SetPanelText(1, "PORT: USB");
  bar.SetPanelFontColor(0, QColor(0, 128, 0));
  EXPECT_EQ(bar.PanelText(0), "Centralina non connessa");
  EXPECT_EQ(bar.PanelText(1), "PORT: USB");
  EXPECT_EQ(bar.PanelFontColor(0), QColor(0, 128, 0));
  EXPECT_EQ(bar.PanelRect(0), QRect(0, 0, 500, 22));
  EXPECT_EQ(bar.PanelRect(1), QRect(500, 0, 300, 22));
  bar.resize(1000, 22);
  EXPECT_EQ(bar.PanelRect(1).width(), 500);
}

// Index -1, one past the only panel, and 7 are all out of range: the setters change nothing and
// the getters give empty text and a null rectangle.
TEST(PanelStatusBar, PanelsThatDoNotExistAreIgnored) {
  PanelStatusBar bar;
  bar.AddPanel(100, PanelStatusBar::Bevel::None, Qt::black, "only");
  for (int index : {-1, 1, 7}) {
    bar.SetPanelText(index, "x");
    bar.SetPanelFontColor(index, Qt::blue);
    EXPECT_EQ(bar.PanelText(index), "");
    EXPECT_EQ(bar.PanelRect(index), QRect());
  }
  EXPECT_EQ(bar.PanelText(0), "only");
  EXPECT_EQ(bar.PanelFontColor(0), QColor(Qt::black));
}

// Large bold W's make sure enough pixels of each text colour are drawn to be found.
TEST(PanelStatusBar, PanelTextIsDrawnInItsColour) {
  PanelStatusBar bar;
  bar.resize(300, 24);
  QFont font;
  font.setPixelSize(20);
  font.setBold(true);
  bar.setFont(font);
  bar.AddPanel(150, PanelStatusBar::Bevel::None, QColor(255, 0, 0), "WWWW");
  bar.AddPanel(PanelStatusBar::kRestOfBar, PanelStatusBar::Bevel::None, QColor(0, 0, 255), "WWWW");
  const QImage image = bar.grab().toImage();
  std::set<QRgb> left, right;
  for (int x = 0; x < 300; ++x)
    for (int y = 0; y < 24; ++y) (x < 150 ? left : right).insert(image.pixel(x, y) & 0xFFFFFF);
  // The red text must show in the left panel and the blue text must not spill into it.
  EXPECT_TRUE(left.count(0xFF0000));
  EXPECT_FALSE(left.count(0x0000FF));
  EXPECT_TRUE(right.count(0x0000FF));
}

// ------------------------------------------------------------------ progress fill

TEST(ProgressFill, PositionStaysWithinNoughtToAHundred) {
  // A width of 102 with a lowered bevel leaves 100 inner pixels, so the filled width equals the
  // position; -5 is kept as 0 and 255 as 100.
  ProgressFill fill;
  fill.resize(102, 20);
  fill.SetBevel(ProgressFill::Bevel::Lowered);
  for (auto [set, kept] : {std::pair{40, 40}, {-5, 0}, {255, 100}, {100, 100}, {0, 0}}) {
    fill.SetPosition(set);
    EXPECT_EQ(fill.Position(), kept) << set;
    EXPECT_EQ(fill.FilledWidth(), kept) << set;  // 100 inner pixels
  }
}

// At the default position the centre shows the background; at 100 the fill reaches pixel 38 of 40,
// next to the edge.
TEST(ProgressFill, SquareLampIsLitAtFullAndDarkAtNought) {
  ProgressFill lamp;
  lamp.resize(40, 40);
  lamp.SetBackground(QColor(192, 192, 192));
  lamp.SetSolidFill(QColor(0, 255, 0));
  EXPECT_EQ(PixelAt(lamp, {20, 20}), QColor(192, 192, 192));
  lamp.SetPosition(100);
  EXPECT_EQ(PixelAt(lamp, {20, 20}), QColor(0, 255, 0));
  EXPECT_EQ(PixelAt(lamp, {38, 38}), QColor(0, 255, 0));
}

// Across 217 pixels the fill shows exactly 50 distinct colours, starting on the first colour and
// ending on the last.
TEST(ProgressFill, GradientHasItsNumberOfBandsFromFirstToLastColour) {
  ProgressFill bar;
  bar.resize(217, 25);
  bar.SetGradientFill(QColor(255, 0, 0), QColor(81, 47, 60), 50);
  bar.SetPosition(100);
  const QImage image = bar.grab().toImage();
  std::set<QRgb> colours;
  for (int x = bar.InnerRect().left(); x <= bar.InnerRect().right(); ++x) colours.insert(image.pixel(x, 12));
  EXPECT_EQ(colours.size(), 50u);
  EXPECT_EQ(image.pixelColor(bar.InnerRect().left(), 12), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(bar.InnerRect().right(), 12), QColor(81, 47, 60));

  // At 40 the left end keeps the first colour and the right end no longer shows the last, so the
  // bands are not squeezed into the filled part.
  bar.SetPosition(40);
  const QImage partly = bar.grab().toImage();
  EXPECT_EQ(partly.pixelColor(bar.InnerRect().left(), 12), QColor(255, 0, 0)) << "the bands stay in place";
  EXPECT_NE(partly.pixelColor(bar.InnerRect().right(), 12), QColor(81, 47, 60));
}

// ------------------------------------------------------------------ animation

std::vector<QImage> Frames(int count) {
  // Frame i has red i * 20, so every frame differs and frame 0 is black.
  std::vector<QImage> frames;
  for (int i = 0; i < count; ++i) {
    QImage frame(10, 10, QImage::Format_RGB32);
    frame.fill(QColor(i * 20, 0, 0));
    frames.push_back(frame);
  }
  return frames;
}

// With three frames of 100 ms, 250 ms gives frame 2 and 300 ms wraps to 0; 1234 ms is step 12, and
// 12 mod 3 = 0; negative times and a player without a clip give 0.
TEST(AnimationPlayer, FrameFollowsTheTimeAndLoops) {
  AnimationPlayer player;
  EXPECT_EQ(player.FrameAt(500), 0) << "no clip";
  player.SetClip(Frames(3), 100);
  for (auto [ms, frame] : {std::pair{0, 0}, {99, 0}, {100, 1}, {250, 2}, {300, 0}, {1234, 0}, {-5, 0}})
    EXPECT_EQ(player.FrameAt(ms), frame) << ms;
}

// Stopping straight after playing keeps frame 0 on screen, so its black pixel is drawn.
TEST(AnimationPlayer, StoppingKeepsTheFrameShown) {
  AnimationPlayer player;
  player.resize(10, 10);
  player.SetClip(Frames(3), 1000);
  player.Play();
  player.Stop();
  EXPECT_FALSE(player.Playing());
  EXPECT_EQ(player.CurrentFrame(), 0);
  EXPECT_EQ(PixelAt(player, {5, 5}), QColor(0, 0, 0));
}

// ------------------------------------------------------------------ scaling

TEST(WidgetScaler, ScalesPositionsSizesFontsAndPanelsOnce) {
  // 1024 x 768 gives 1024/800 = 1.28: 400 x 300 becomes 512 x 384, and the label's 10, 10, 80, 20
  // becomes 12.8, 12.8, 102.4, 25.6, rounded to 13, 13, 102, 26; the font's 48 pixels give 61.44,
  // kept as 61, and the panel's 500 becomes 640.
  QWidget window;
  window.resize(400, 300);
  auto* box = new QWidget(&window);
  box->setGeometry(100, 50, 200, 100);
  auto* label = new QLabel("text", box);
  label->setGeometry(10, 10, 80, 20);
  QFont big;
  big.setPixelSize(48);
  label->setFont(big);
  auto* inherits = new QLabel("inherits", box);
  auto* bar = new PanelStatusBar(&window);
  bar->AddPanel(500, PanelStatusBar::Bevel::Raised, Qt::red);
  auto* dialog = new QDialog(&window);
  dialog->resize(100, 100);

  EXPECT_TRUE(ScaleToArea(&window, ScaleForArea({1024, 768})));
  EXPECT_EQ(window.size(), QSize(512, 384));
  EXPECT_EQ(box->geometry(), QRect(128, 64, 256, 128));
  EXPECT_EQ(label->geometry(), QRect(13, 13, 102, 26));
  EXPECT_EQ(label->font().pixelSize(), 61);
  EXPECT_FALSE(inherits->testAttribute(Qt::WA_SetFont)) << "keeps following its parent's font";
  EXPECT_EQ(bar->PanelWidth(0), 640);
  EXPECT_EQ(dialog->size(), QSize(100, 100)) << "a window inside scales itself";

  // A second scaling is refused and changes nothing, even with another factor.
  EXPECT_FALSE(ScaleToArea(&window, ScaleForArea({800, 600})));
  EXPECT_EQ(window.size(), QSize(512, 384));
}

TEST(WidgetScaler, FixedSizesScaleWithTheWindow) {
  QWidget window;
  window.setFixedSize(342, 110);
  // 342 x 1.28 = 437.76 rounds to 438 and 110 x 1.28 = 140.8 rounds to 141; equal minimum and
  // maximum sizes show the window is still fixed.
  ScaleWidgetTree(&window, ScreenScale{1024, 800});
  EXPECT_EQ(window.size(), QSize(438, 141));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

// An area and the fraction expected for it.
struct AreaCase {
  QSize area;
  int numerator, denominator;
};

// What fits 800 x 600 fits the area: wide screens scale by their height, 4:3 and taller
// ones by their width, as designed.
TEST(WidgetScaler, ScaleIsTheSmallerOfWidthOver800AndHeightOver600) {
  // 1366 x 768 gives 1366/800 = 1.71 by width but 768/600 = 1.28 by height, so the height wins;
  // empty or negative areas give 1/1, and every scaled design size must fit in the area, or in the
  // design size where the area is smaller.
  for (const AreaCase& c : {AreaCase{{800, 600}, 800, 800},
                            AreaCase{{1024, 768}, 1024, 800},
                            AreaCase{{1280, 1024}, 1280, 800},
                            AreaCase{{768, 1366}, 768, 800},  // a screen turned upright
                            AreaCase{{1280, 800}, 800, 600},
                            AreaCase{{1366, 768}, 768, 600},
                            AreaCase{{1366, 740}, 740, 600},  // a task bar along the top
                            AreaCase{{1920, 1080}, 1080, 600},
                            AreaCase{{2560, 1440}, 1440, 600},
                            AreaCase{{0, 0}, 1, 1},
                            AreaCase{{-1366, 768}, 1, 1}}) {
    const ScreenScale scale = ScaleForArea(c.area);
    EXPECT_EQ(scale.numerator, c.numerator) << c.area.width() << "x" << c.area.height();
    EXPECT_EQ(scale.denominator, c.denominator) << c.area.width() << "x" << c.area.height();
    EXPECT_LE(scale.Rounded(kDesignScreenWidth), std::max(c.area.width(), kDesignScreenWidth));
    EXPECT_LE(scale.Rounded(kDesignScreenHeight), std::max(c.area.height(), kDesignScreenHeight));
  }
  const ScreenScale wide = ScaleForArea({1366, 768});
  // Truncated drops the fraction where Rounded rounds it.
  EXPECT_EQ(wide.Truncated(530), 678) << "530 x 1.28 = 678.4";
  EXPECT_EQ(wide.Rounded(342), 438) << "342 x 1.28 = 437.76";
  // The factor equals 1024/800.
  EXPECT_EQ(ScaleForArea(DesignProportionedArea(1024)).Factor(), 1.28);
}

// Shown, a window has a frame; the frame is what must lie in the area.
TEST(WidgetScaler, WindowsAreCentredInTheAreaByTheirFrame) {
  // An area away from the origin shows that centring uses its position, not only its size.
  const QRect area(1920, 312, 1366, 768);  // a second screen, right of and below the first
  QDialog window;
  window.resize(300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The client room is the area less the frame on each side.
  const QMargins frame = FrameMargins(&window);
  ASSERT_FALSE(frame.isNull()) << "the offscreen platform frames its windows";
  EXPECT_EQ(window.frameGeometry(), window.geometry().marginsAdded(frame));
  EXPECT_EQ(ClientRoom(&window, area), area.size().shrunkBy(frame));

  CentreInArea(&window, area);
  // Lets the move take effect before the frame geometry is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(window.frameGeometry().center(), area.center());

  window.resize(2000, 1000);  // larger than the area: its corner stays in it
  CentreInArea(&window, area);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft());

  // A window not yet shown has no frame of its own, so its owner's margins are reported.
  QDialog child(&window);  // not shown yet: its owner's frame stands in for its own
  EXPECT_EQ(FrameMargins(&child), frame);
}

}  // namespace
