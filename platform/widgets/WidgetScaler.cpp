/*
 * Scales windows designed for 800 x 600 to the screen they are on. ScaleForArea picks one fraction
 * from the available area. ScaleWidgetTree applies it to hand-placed widgets: limits, geometry and
 * own font, recursing through direct children that are not windows. ScaleLaidOutWindow instead
 * scales the fonts of layout-arranged windows, sizes them, caps them to the area minus the frame
 * and centres them.
 */
#include "platform/widgets/WidgetScaler.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/widgets/PanelStatusBar.h"

namespace vzt {

namespace {

// Qt's "no limit" stays no limit.
int ScaledLimit(const ScreenScale& scale, int value) {
  return value >= QWIDGETSIZE_MAX ? value : scale.Rounded(value);
}

void ScaleFont(QWidget* w, const ScreenScale& scale) {
  if (!w->testAttribute(Qt::WA_SetFont)) return;  // inherits the scaled font of its parent
  w->setFont(ScaledFont(w->font(), scale));
}

void ScaleLimits(QWidget* w, const ScreenScale& scale) {
  const QSize min = w->minimumSize(), max = w->maximumSize();
  w->setMinimumSize(scale.Rounded(min.width()), scale.Rounded(min.height()));
  w->setMaximumSize(ScaledLimit(scale, max.width()), ScaledLimit(scale, max.height()));
}

void ScaleOne(QWidget* w, const ScreenScale& scale, bool isRoot) {
  // Limits are scaled before the geometry, since a grown geometry would otherwise be clamped to
  // the old maximum, or a shrunk one held at the old minimum.
  ScaleLimits(w, scale);
  const QRect g = w->geometry();
  if (isRoot && w->isWindow())
    w->resize(scale.Rounded(g.width()), scale.Rounded(g.height()));
  else
    w->setGeometry(scale.Rounded(g.x()), scale.Rounded(g.y()), scale.Rounded(g.width()), scale.Rounded(g.height()));
  ScaleFont(w, scale);
  if (auto* bar = dynamic_cast<PanelStatusBar*>(w)) bar->ScalePanels(scale.numerator, scale.denominator);
}

void ScaleChildren(QWidget* parent, const ScreenScale& scale) {
  // Only direct children are taken, so the recursion reaches each widget once and nothing is
  // scaled twice.
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;  // dialogs owned by the window scale themselves
    ScaleOne(child, scale, false);
    ScaleChildren(child, scale);
  }
}

const QScreen* ScreenOf(const QWidget* window) {
  const QScreen* screen = window ? window->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

QMargins OwnFrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

// Where the frame may start so that as much of it as possible lies in [from, from + room).
int CentredStart(int from, int room, int length) { return from + std::max(0, (room - length) / 2); }

}  // namespace

QFont ScaledFont(const QFont& font, const ScreenScale& scale) {
  QFont scaled = font;
  // A pixel-sized font is scaled in pixels and kept at least 1, and a point-sized one by the
  // fractional factor. A font with neither is returned unchanged.
  if (font.pixelSize() > 0)
    scaled.setPixelSize(std::max(1, scale.Rounded(font.pixelSize())));
  else if (font.pointSizeF() > 0)
    scaled.setPointSizeF(font.pointSizeF() * scale.Factor());
  return scaled;
}

void ScaleLaidOutWindow(QWidget* window, QSize designed) {
  const QRect area = AvailableArea(window);
  const ScreenScale scale = ScaleForArea(area.size());
  window->setFont(ScaledFont(QApplication::font(window), scale));
  // Headers, scroll bars and item views have fonts of their own class, which the window's
  // font does not reach.
  for (QWidget* child : window->findChildren<QWidget*>()) {
    // A child whose font already has the window's pixel size is taken to inherit it and is
    // skipped; the rest get their class's application font, scaled.
    if (child->isWindow() || QFontInfo(child->font()).pixelSize() == QFontInfo(window->font()).pixelSize()) continue;
    child->setFont(ScaledFont(QApplication::font(child), scale));
  }
  if (designed.isEmpty())
    window->adjustSize();
  else
    window->resize(QSize(scale.Rounded(designed.width()), scale.Rounded(designed.height())));
  window->resize(window->size().boundedTo(ClientRoom(window, area)));
  CentreInArea(window, area);
}

int ScreenScale::Truncated(int value) const {
  // The product is formed in long long so that value times numerator cannot overflow int before
  // the division.
  return static_cast<int>(static_cast<long long>(value) * numerator / denominator);
}

int ScreenScale::Rounded(int value) const {
  return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

ScreenScale ScaleForArea(QSize area) {
  if (area.width() <= 0 || area.height() <= 0) return {};
  // width / 800 <= height / 600, compared without division.
  const long long width = area.width(), height = area.height();
  // For 1920 x 1080, 1920 × 600 > 1080 × 800, so the height decides and the scale is 1080/600.
  // Rounded(25) then gives 45, and Truncated(7) gives 12, with 12.6 cut.
  const bool widthDecides = width * kDesignScreenHeight <= height * kDesignScreenWidth;
  return widthDecides ? ScreenScale{area.width(), kDesignScreenWidth} : ScreenScale{area.height(), kDesignScreenHeight};
}

QSize DesignProportionedArea(int width) { return {width, width * kDesignScreenHeight / kDesignScreenWidth}; }

QRect AvailableArea(const QWidget* window) {
  const QScreen* screen = ScreenOf(window);
  return screen ? screen->availableGeometry() : QRect(0, 0, kDesignScreenWidth, kDesignScreenHeight);
}

QMargins FrameMargins(const QWidget* window) {
  if (!window) return {};
  const QMargins own = OwnFrameMargins(window);
  if (!own.isNull()) return own;
  const QWidget* parent = window->parentWidget();
  return parent ? OwnFrameMargins(parent->window()) : QMargins();
}

QSize ClientRoom(const QWidget* window, const QRect& area) {
  // expandedTo keeps the room at zero, not negative, when the frame is larger than the area.
  return area.size().shrunkBy(FrameMargins(window)).expandedTo(QSize(0, 0));
}

void CentreInArea(QWidget* window, const QRect& area) {
  const QSize frame = window->size().grownBy(FrameMargins(window));
  // For an area from 0 that is 1920 wide, a frame 1000 wide starts at 460; a frame wider than the
  // area starts at its edge.
  window->move(CentredStart(area.x(), area.width(), frame.width()),
               CentredStart(area.y(), area.height(), frame.height()));
}

void ScaleWidgetTree(QWidget* root, const ScreenScale& scale) {
  // A zero or negative fraction would collapse or flip every size, so the tree is left as it is.
  if (!root || scale.numerator <= 0 || scale.denominator <= 0) return;
  ScaleOne(root, scale, true);
  ScaleChildren(root, scale);
}

bool ScaleToArea(QWidget* root, const ScreenScale& scale) {
  if (scale.IsOne()) return false;
  ScaleWidgetTree(root, scale);
  return true;
}

qreal DevicePixelRatioFor(const QWidget* window) {
  const QScreen* screen = ScreenOf(window);
  return screen ? screen->devicePixelRatio() : 1.0;
}

}  // namespace vzt
