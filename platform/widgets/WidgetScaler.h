#pragma once

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QtGlobal>

class QWidget;

namespace vzt {

// The windows are designed for a screen of 800 x 600 pixels.
inline constexpr int kDesignScreenWidth = 800;
inline constexpr int kDesignScreenHeight = 600;

// How much larger than designed the windows are drawn, kept as a fraction so that sizes
// worked out with integer arithmetic come out the same on every machine.
struct ScreenScale {
  int numerator = 1;
  int denominator = 1;

  bool IsOne() const { return numerator == denominator; }
  // value × numerator / denominator, truncated toward zero.
  int Truncated(int value) const;
  // The same to the nearest whole number.
  int Rounded(int value) const;
  qreal Factor() const { return static_cast<qreal>(numerator) / denominator; }
};

// The one scale of every window: the smaller of width / 800 and height / 600, so that what
// fits 800 x 600 fits the area. An empty area leaves the windows as designed.
ScreenScale ScaleForArea(QSize area);

// An area of the design's proportions that is `width` wide: its scale is width / 800.
QSize DesignProportionedArea(int width);

// The part of the screen the window is on (a window not yet shown: its parent's) that
// windows may cover: the screen without task bars and docks. The design size when there is
// no screen at all.
QRect AvailableArea(const QWidget* window);

// What the window system draws around a window's client area (title bar, borders): the
// window's own frame once it has one, else its parent window's, else nothing.
QMargins FrameMargins(const QWidget* window);

// The client size of a window whose frame covers the whole area.
QSize ClientRoom(const QWidget* window, const QRect& area);

// Moves a window so that its frame is centred in the area, its top left corner kept inside
// the area when the frame is larger.
void CentreInArea(QWidget* window, const QRect& area);

// Scales a widget and everything inside it by the scale: positions, sizes, size limits,
// fonts set on a widget, and the panel widths of status bars. A window keeps its place on
// the screen and only changes its size. Windows inside it are left to scale themselves.
void ScaleWidgetTree(QWidget* root, const ScreenScale& scale);

// The font drawn larger by the scale.
QFont ScaledFont(const QFont& font, const ScreenScale& scale);

// Windows that Qt's layouts arrange (the chart, restore points, compare, a stopped load) take
// the same scale as the designed ones: their font grows by the scale of their screen's
// available area and their designed size too, cut to what the area holds; they are centred
// in it. An empty designed size leaves the size to the layout, in the scaled font.
void ScaleLaidOutWindow(QWidget* window, QSize designed);

// Scales the widget tree unless the scale is one; true when it did.
bool ScaleToArea(QWidget* root, const ScreenScale& scale);

// How many device pixels the window's screen has per pixel of the window: pictures drawn
// with this many pixels per pixel stay sharp on a high-density screen.
qreal DevicePixelRatioFor(const QWidget* window);

}  // namespace vzt
