/*
 * Paints the live chart. LayOut splits the plot into four strips whose value ranges come from the
 * visible samples. Each shown series is then drawn into its strip, the lambda band under the volts
 * strip, and the cursor over everything. VisibleRange binary-searches the source, which is ordered
 * by seconds, for the window from end_ - window_ to end_. XOf and SecondsAt convert between
 * seconds and x over that same window. Every setter stores its value and schedules a repaint;
 * layout and ranges are recomputed on each paint.
 */
#include "app/ChartView.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace vzt {

namespace {

// Room around the plot: the left margin holds value labels and units, the right margin holds
// reference names and their voltages.
constexpr int kLeftMargin = 70;
constexpr int kRightMargin = 160;
constexpr int kTopMargin = 6;
constexpr int kBottomMargin = 22;
constexpr int kBandHeight = 10;
constexpr int kStripGap = 8;
// A pause between two samples longer than this is a hole in the data: the line breaks.
constexpr double kLongestStepSeconds = 1.0;

const QColor kGrid(225, 225, 225);
const QColor kAxisText(60, 60, 60);
const QColor kReferenceColour(120, 120, 120);

// Round to multiples of step: RoundUp(0.86, 0.5) is 1.0 and RoundDown(83, 10) is 80.
double RoundUp(double value, double step) { return std::ceil(value / step) * step; }
double RoundDown(double value, double step) { return std::floor(value / step) * step; }

QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

}  // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
  // Mouse tracking delivers moves without a pressed button, so the cursor follows the pointer. The
  // opaque flag fits because paintEvent fills the whole rectangle white.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(400, 300);
}

void ChartView::SetSource(const ChartSource* source) {
  source_ = source;
  update();
}

void ChartView::SetWindow(double seconds) {
  // The floor keeps window_ positive, since XOf divides by it.
  window_ = std::max(seconds, 0.001);
  update();
}

void ChartView::SetEnd(double seconds) {
  end_ = seconds;
  update();
}

void ChartView::SetSeriesShown(std::size_t series, bool shown) {
  // Indexes past the six series are ignored.
  if (series >= shown_.size()) return;
  shown_[series] = shown;
  update();
}

void ChartView::SetReferences(const std::array<double, 3>& volts, const std::array<QString, 3>& names) {
  references_ = volts;
  reference_names_ = names;
  update();
}

void ChartView::SetTexts(const std::array<QString, 6>& captions, const std::array<QString, 6>& units,
                         const QString& secondsUnit) {
  captions_ = captions;
  units_ = units;
  seconds_unit_ = secondsUnit;
  update();
}

QRect ChartView::PlotArea() const {
  return rect().adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
}

// Maps the window linearly onto the plot. With window 30, end 100 and a 1000-pixel plot starting
// at x 70, t = 85 lands at 70 + 15/30*1000 = 570.
double ChartView::XOf(double seconds) const {
  const QRect plot = PlotArea();
  return plot.left() + (seconds - (end_ - window_)) / window_ * plot.width();
}

double ChartView::SecondsAt(int x) const {
  const QRect plot = PlotArea();
  // The inverse of XOf. The width is clamped to 1 so a widget too small for a plot does not divide
  // by zero.
  return end_ - window_ + (x - plot.left()) * window_ / std::max(plot.width(), 1);
}

std::pair<std::size_t, std::size_t> ChartView::VisibleRange() const {
  if (!source_) return {0, 0};
  const std::size_t n = source_->Size();
  // A lower bound by seconds, valid only because the source never goes back in time.
  auto firstAtOrAfter = [&](double seconds) {
    std::size_t low = 0, high = n;
    while (low < high) {
      const std::size_t mid = (low + high) / 2;
      if (source_->At(mid).seconds < seconds)
        low = mid + 1;
      else
        high = mid;
    }
    return low;
  };
  const std::size_t from = firstAtOrAfter(end_ - window_);
  std::size_t to = firstAtOrAfter(end_);
  while (to < n && source_->At(to).seconds <= end_) ++to;
  return {from, std::max(from, to)};
}

std::pair<double, double> ChartView::RangeOf(ChartStrip kind, std::size_t from, std::size_t to) const {
  // low and high stay inverted when no shown series has a value in range; each case below copes
  // with that.
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (std::size_t s = 0; s < kChartSeries.size(); ++s) {
    if (kChartSeries[s].strip != kind || !shown_[s]) continue;
    for (std::size_t i = from; i < to; ++i) {
      const double v = source_->At(i).values[static_cast<std::size_t>(kChartSeries[s].value)];
      if (!HasValue(v)) continue;
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  switch (kind) {
    case ChartStrip::Volts: {
      double top = high > 0 ? high : 1.0;
      for (double r : references_) top = std::max(top, r);
      // Runs from 0 to the highest value or reference, rounded up to 0.5 V and at least 1. A peak
      // of 0.86 with references up to 0.6 gives 0 to 1.
      return {0, std::max(1.0, RoundUp(top, 0.5))};
    }
    case ChartStrip::Speed:
      // Speed runs from 0 in steps of 1000: a peak of 3840 gives 0 to 4000. Positions work the
      // same way in steps of 50.
      return {0, std::max(1000.0, RoundUp(high > 0 ? high : 0, 1000))};
    case ChartStrip::Positions:
      return {0, std::max(50.0, RoundUp(high > 0 ? high : 0, 50))};
    case ChartStrip::Temperature:
      // With no temperature in view the range is 0 to 100. Otherwise both ends round outward to 10
      // with a span of at least 20, so 83 to 85 becomes 80 to 100.
      if (low > high) return {0, 100};
      low = RoundDown(low, 10);
      high = std::max(RoundUp(high, 10), low + 20);
      return {low, high};
  }
  return {0, 1};
}

std::vector<ChartView::Strip> ChartView::LayOut() const {
  const QRect plot = PlotArea();
  const auto [from, to] = VisibleRange();
  // Leaves room for the band and four gaps: after volts, after the band, after speed and after
  // positions. A 680-pixel widget has a 652-pixel plot and 610 usable pixels, giving strips of
  // 305, 109, 109 and 85.
  const int usable = plot.height() - kBandHeight - 4 * kStripGap;
  const struct {
    ChartStrip kind;
    double share;
  } shares[] = {{ChartStrip::Volts, 0.50}, {ChartStrip::Speed, 0.18}, {ChartStrip::Positions, 0.18},
                {ChartStrip::Temperature, 0.14}};
  std::vector<Strip> strips;
  int top = plot.top();
  for (const auto& s : shares) {
    const int height = static_cast<int>(usable * s.share);
    // Without a source every strip gets a placeholder range of 0 to 1.
    const auto [low, high] = source_ ? RangeOf(s.kind, from, to) : std::pair{0.0, 1.0};
    strips.push_back({s.kind, QRect(plot.left(), top, plot.width(), height), low, high});
    top += height + kStripGap;
    // The band's room sits right below the volts strip, where paintEvent draws it.
    if (s.kind == ChartStrip::Volts) top += kBandHeight + kStripGap;
  }
  return strips;
}

void ChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const std::vector<Strip> strips = LayOut();
  for (const Strip& s : strips) DrawStrip(p, s);
  DrawTimeAxis(p);
  // Reset on every paint, so hidden series read 0.
  points_drawn_.fill(0);
  // An empty chart still shows its strips and time axis.
  if (!source_ || source_->Size() == 0) return;
  const auto [from, to] = VisibleRange();
  // LayOut always puts the volts strip first.
  const Strip& volts = strips.front();
  DrawReferences(p, volts);
  DrawBand(p, QRect(volts.area.left(), volts.area.bottom() + kStripGap / 2, volts.area.width(), kBandHeight),
           from, to);
  for (std::size_t s = 0; s < kChartSeries.size(); ++s) {
    if (!shown_[s]) continue;
    for (const Strip& strip : strips)
      if (strip.kind == kChartSeries[s].strip) DrawSeries(p, strip, s, from, to);
  }
  // DrawSeries leaves antialiasing as the last series set it, so the cursor resets it.
  p.setRenderHint(QPainter::Antialiasing, false);
  DrawCursor(p, strips);
}

void ChartView::DrawStrip(QPainter& p, const Strip& strip) const {
  p.setPen(QPen(kGrid, 1));
  constexpr int kDivisions = 4;
  // One decimal is used for narrow ranges such as volts (0 to 1).
  const int decimals = strip.high - strip.low < 5 ? 1 : 0;
  for (int d = 0; d <= kDivisions; ++d) {
    const int y = strip.area.bottom() - d * strip.area.height() / kDivisions;
    p.setPen(QPen(kGrid, 1));
    p.drawLine(strip.area.left(), y, strip.area.right(), y);
    // Only the volts strip labels all five lines; the other strips label the bottom, middle and
    // top.
    if (strip.kind != ChartStrip::Volts && d % 2 == 1) continue;
    const double value = strip.low + (strip.high - strip.low) * d / kDivisions;
    p.setPen(kAxisText);
    p.drawText(QRect(0, y - 8, kLeftMargin - 6, 16), Qt::AlignRight | Qt::AlignVCenter, Number(value, decimals));
  }
  // The unit and what the strip holds, at its top left.
  QString unit;
  // Takes the first non-empty unit among the strip's series.
  for (std::size_t s = 0; s < kChartSeries.size(); ++s)
    if (kChartSeries[s].strip == strip.kind && unit.isEmpty()) unit = units_[s];
  p.setPen(kAxisText);
  if (!unit.isEmpty())
    p.drawText(QRect(2, strip.area.top() + strip.area.height() / 2 - 7, kLeftMargin / 2, 14),
               Qt::AlignLeft | Qt::AlignVCenter, unit);
  p.setPen(QPen(QColor(170, 170, 170), 1));
  p.drawRect(strip.area);
}

void ChartView::DrawTimeAxis(QPainter& p) const {
  const QRect plot = PlotArea();
  const double steps[] = {1, 2, 5, 10, 15, 30, 60, 120};
  // Picks the smallest step giving at most ten ticks. A 30 s window uses 5 s, and 600 s uses 60 s.
  // Windows over 1200 s keep 120 s and get more ticks.
  double step = steps[std::size(steps) - 1];
  for (double s : steps)
    if (window_ / s <= 10) {
      step = s;
      break;
    }
  p.setPen(kAxisText);
  // The 1e-9 keeps a tick that falls exactly on end_ despite rounding.
  for (double t = RoundUp(end_ - window_, step); t <= end_ + 1e-9; t += step) {
    const int x = static_cast<int>(std::lround(XOf(t)));
    p.setPen(QPen(kGrid, 1));
    p.drawLine(x, plot.top(), x, plot.bottom());
    p.setPen(kAxisText);
    p.drawText(QRect(x - 40, plot.bottom() + 3, 80, 16), Qt::AlignHCenter | Qt::AlignTop,
               Number(t, 0) + ' ' + seconds_unit_);
  }
}

void ChartView::DrawReferences(QPainter& p, const Strip& volts) const {
  QPen pen(kReferenceColour, 1, Qt::DashLine);
  for (std::size_t r = 0; r < references_.size(); ++r) {
    const double v = references_[r];
    // Only references strictly inside the strip's range are drawn.
    if (v <= volts.low || v >= volts.high) continue;
    const int y = volts.area.bottom() -
                  static_cast<int>(std::lround((v - volts.low) / (volts.high - volts.low) * volts.area.height()));
    p.setPen(pen);
    p.drawLine(volts.area.left(), y, volts.area.right(), y);
    p.setPen(kAxisText);
    // Labels stack when references coincide, so each stays readable.
    p.drawText(QRect(volts.area.right() + 4, y - 8 + static_cast<int>(r) * 14 - 14, kRightMargin - 6, 14),
               Qt::AlignLeft | Qt::AlignVCenter, reference_names_[r] + ' ' + Number(v, 2));
  }
}

void ChartView::DrawBand(QPainter& p, const QRect& band, std::size_t from, std::size_t to) const {
  p.fillRect(band, QColor(240, 240, 240));
  // With no visible samples only the grey background remains.
  if (from >= to) return;
  std::size_t runStart = from;
  // A missing value, a band outside 0 to 2, or a gap gives an invalid colour, which leaves that
  // stretch grey.
  auto colourOf = [&](std::size_t i) {
    const double v = source_->At(i).values[kLambdaBand];
    const int b = HasValue(v) ? static_cast<int>(v) : -1;
    return b >= 0 && b < 3 && !source_->At(i).gap ? kLambdaBandColours[static_cast<std::size_t>(b)] : QColor();
  };
  // i runs one past the last sample so the final run is flushed. Each run ends where the next
  // begins, and the +1 keeps a one-sample run a pixel wide.
  for (std::size_t i = from + 1; i <= to; ++i) {
    if (i < to && colourOf(i) == colourOf(runStart)) continue;
    const QColor colour = colourOf(runStart);
    const double endSeconds = i < to ? source_->At(i).seconds : source_->At(to - 1).seconds;
    if (colour.isValid()) {
      const int left = std::max(band.left(), static_cast<int>(XOf(source_->At(runStart).seconds)));
      const int right = std::min(band.right(), static_cast<int>(XOf(endSeconds)) + 1);
      if (right > left) p.fillRect(QRect(left, band.top(), right - left, band.height()), colour);
    }
    runStart = i;
  }
}

void ChartView::DrawSeries(QPainter& p, const Strip& strip, std::size_t series, std::size_t from,
                           std::size_t to) {
  const ChartSeries& def = kChartSeries[series];
  const std::size_t value = static_cast<std::size_t>(def.value);
  const double scale = strip.area.height() / (strip.high - strip.low);
  auto yOf = [&](double v) { return strip.area.bottom() - (v - strip.low) * scale; };
  // Thinning applies when there are more samples than columns: 600 s at 10 Hz is 6000 samples for
  // a 1000-pixel strip.
  const bool thin = (to - from) > static_cast<std::size_t>(strip.area.width());

  // A thinned line is a dense comb of short vertical strokes: drawn aliased and solid it
  // costs a fraction of what antialiasing and dash patterns cost, and looks the same.
  QPen pen(def.colour, !thin && series == 0 ? 2.0 : 1.0);
  // Unthinned, lambda (series 0) gets a 2-pixel pen and the default position a dashed one.
  if (def.value == kDefaultPosition && !thin) pen.setStyle(Qt::DashLine);
  p.setPen(pen);
  p.setRenderHint(QPainter::Antialiasing, !thin);
  // Clips to the strip plus one pixel, so lines at the range edges are not cut.
  p.setClipRect(strip.area.adjusted(0, -1, 1, 1));

  std::vector<QPointF> line;
  line.reserve(thin ? static_cast<std::size_t>(strip.area.width()) * 4 : to - from + 1);
  int drawn = 0;
  // A lone point draws nothing but is still counted in drawn.
  auto flush = [&] {
    if (line.size() > 1) p.drawPolyline(line.data(), static_cast<int>(line.size()));
    drawn += static_cast<int>(line.size());
    line.clear();
  };
  // Per pixel column: the first, lowest, highest and last value, in that order.
  int column = INT32_MIN;
  double first = 0, low = 0, high = 0, last = 0;
  // Values 0.12, 0.86 and 0.12 in one column give three points: first, high and last. low is
  // skipped because it equals first.
  auto emitColumn = [&] {
    if (column == INT32_MIN) return;
    line.emplace_back(column, yOf(first));
    if (low != first) line.emplace_back(column, yOf(low));
    if (high != low) line.emplace_back(column, yOf(high));
    if (last != high) line.emplace_back(column, yOf(last));
    column = INT32_MIN;
  };
  const std::size_t start = from > 0 ? from - 1 : from;  // the line enters from the left edge
  double previousSeconds = -HUGE_VAL;
  // One sample past to is included, when the source has it, so the line leaves through the right
  // edge.
  for (std::size_t i = start; i < std::min(to + 1, source_->Size()); ++i) {
    const LiveSample& s = source_->At(i);
    const double v = s.values[value];
    // A gap, a missing value or a step over a second ends the polyline. The first sample also
    // triggers this, on an empty line.
    if (s.gap || !HasValue(v) || s.seconds - previousSeconds > kLongestStepSeconds) {
      emitColumn();
      flush();
    }
    previousSeconds = s.seconds;
    if (s.gap || !HasValue(v)) continue;
    const double x = XOf(s.seconds);
    if (!thin) {
      line.emplace_back(x, yOf(v));
      continue;
    }
    // Samples with the same floor(x) share a column.
    const int c = static_cast<int>(std::floor(x));
    if (c != column) {
      emitColumn();
      column = c;
      first = low = high = last = v;
    } else {
      low = std::min(low, v);
      high = std::max(high, v);
      last = v;
    }
  }
  emitColumn();
  flush();
  p.setClipping(false);
  points_drawn_[series] = drawn;
}

std::optional<std::size_t> ChartView::CursorSample() const {
  if (!cursor_x_ || !source_) return std::nullopt;
  const auto [from, to] = VisibleRange();
  if (from >= to) return std::nullopt;
  // A lower bound like VisibleRange's, clamped to the last visible sample.
  const double seconds = SecondsAt(*cursor_x_);
  std::size_t best = from;
  for (std::size_t low = from, high = to; low < high;) {
    const std::size_t mid = (low + high) / 2;
    if (source_->At(mid).seconds < seconds)
      low = mid + 1;
    else
      high = mid;
    best = std::min(low, to - 1);
  }
  // Steps back when the previous sample is nearer: with samples at 1.0 and 1.1 and the cursor at
  // 1.04, 1.0 is chosen.
  if (best > from && std::abs(source_->At(best - 1).seconds - seconds) < std::abs(source_->At(best).seconds - seconds))
    --best;
  return best;
}

void ChartView::SetCursorX(std::optional<int> x) {
  cursor_x_ = x;
  update();
}

void ChartView::DrawCursor(QPainter& p, const std::vector<Strip>& strips) const {
  const auto index = CursorSample();
  if (!index) return;
  const LiveSample& s = source_->At(*index);
  // The line snaps to the chosen sample's time, not to the pointer.
  const int x = static_cast<int>(std::lround(XOf(s.seconds)));
  const QRect plot = PlotArea();
  p.setPen(QPen(QColor(40, 40, 40), 1, Qt::DotLine));
  p.drawLine(x, plot.top(), x, plot.bottom());
  // A dot on each shown series where the cursor crosses it.
  for (std::size_t k = 0; k < kChartSeries.size(); ++k) {
    const double v = s.values[static_cast<std::size_t>(kChartSeries[k].value)];
    // Hidden series, missing values and gap samples get no dot.
    if (!shown_[k] || !HasValue(v) || s.gap) continue;
    for (const Strip& strip : strips) {
      if (strip.kind != kChartSeries[k].strip) continue;
      const double y = strip.area.bottom() - (v - strip.low) / (strip.high - strip.low) * strip.area.height();
      p.setBrush(kChartSeries[k].colour);
      p.setPen(Qt::NoPen);
      p.drawEllipse(QPointF(x, y), 3, 3);
      p.setBrush(Qt::NoBrush);
    }
  }

  QStringList lines;
  // colours matches lines by index: the axis colour for the time line, then one colour per shown
  // series.
  std::vector<QColor> colours{kAxisText};
  lines << Number(s.seconds, 1) + ' ' + seconds_unit_ + "   " +
               QDateTime::fromMSecsSinceEpoch(s.wallMs).toString(QStringLiteral("HH:mm:ss.zzz"));
  for (std::size_t k = 0; k < kChartSeries.size(); ++k) {
    if (!shown_[k]) continue;
    const double v = s.values[static_cast<std::size_t>(kChartSeries[k].value)];
    colours.push_back(kChartSeries[k].colour);
    lines << captions_[k] + ": " + (HasValue(v) ? Number(v, kChartSeries[k].decimals) : QStringLiteral("n.d.")) +
                 (units_[k].isEmpty() ? QString() : ' ' + units_[k]);
  }
  const QFontMetrics fm = p.fontMetrics();
  int width = 0;
  for (const QString& l : lines) width = std::max(width, fm.horizontalAdvance(l));
  const int height = fm.height() * static_cast<int>(lines.size()) + 8;
  QRect box(x + 10, plot.top() + 10, width + 12, height);
  // Flips to the cursor's left when the box would pass the plot's right edge.
  if (box.right() > plot.right()) box.moveRight(x - 10);
  p.fillRect(box, QColor(255, 255, 225, 235));
  p.setPen(QColor(90, 90, 90));
  p.drawRect(box);
  for (int i = 0; i < lines.size(); ++i) {
    p.setPen(colours[static_cast<std::size_t>(i)]);
    p.drawText(box.left() + 6, box.top() + 4 + fm.ascent() + i * fm.height(), lines[i]);
  }
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
  const QRect plot = PlotArea();
  const int x = event->position().toPoint().x();
  // The cursor exists only between the plot's left and right edges.
  SetCursorX(x >= plot.left() && x <= plot.right() ? std::optional<int>(x) : std::nullopt);
}

void ChartView::leaveEvent(QEvent*) { SetCursorX(std::nullopt); }

}  // namespace vzt
