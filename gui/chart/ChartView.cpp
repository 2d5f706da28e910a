/*
 * Paints the samples of a ChartSource as four stacked strips sharing one time axis, with the
 * lambda band bar under the volts strip. Setters only store state and call update(), so all work
 * happens in paintEvent. paintEvent asks LayOut for the strips: VisibleRange binary-searches the
 * window's samples, RangeOf gives each strip its value range, and ChooseTicks turns that into a
 * grid. Grid, time axis, band, reference lines, series and cursor are then drawn in that order.
 * Each paint also records the ticks, texts, band rectangle and per-series point counts it drew.
 * Mouse moves set cursor_x_, which CursorSample resolves to the nearest visible sample.
 */
#include "gui/chart/ChartView.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace vzt {

namespace {

// A pause between two samples longer than this is a hole in the data: the line breaks.
constexpr double kLongestStepSeconds = 1.0;
// Grid lines of a strip are at least this many text lines apart.
constexpr double kLinesPerInterval = 1.5;
// The widest number a strip's axis shows.
const char* const kWidestLabel = "-00000";

const QColor kGrid(225, 225, 225);
const QColor kAxisText(60, 60, 60);
const QColor kReferenceColour(120, 120, 120);

// Rounds to whole multiples of step: RoundUp(47, 10) is 50 and RoundDown(-3, 10) is -10.
double RoundUp(double value, double step) { return std::ceil(value / step) * step; }
double RoundDown(double value, double step) { return std::floor(value / step) * step; }

QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

}  // namespace

// Maps ticks.low to area.bottom() and ticks.high to area.top(), since bottom() is top + height -
// 1. With top 10, height 101 and ticks 0..1, the value 0.5 lands at 110 - 0.5 * 100 = 60.
// ChooseTicks always gives at least one interval, so high - low is never zero.
double ChartView::Strip::YOf(double value) const {
  return area.bottom() - (value - ticks.low) / (ticks.high - ticks.low) * (area.height() - 1);
}

// Mouse tracking delivers mouseMoveEvent without a pressed button, so the cursor follows the
// pointer. The opaque attribute matches paintEvent, which fills the whole widget white before
// drawing.
ChartView::ChartView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(400, 300);
}

// Only the pointer is kept; the caller keeps the source alive for as long as it is set.
void ChartView::SetSource(const ChartSource* source) {
  source_ = source;
  update();
}

// The 1 ms floor keeps XOf and SecondsAt from dividing by zero or by a negative width.
void ChartView::SetWindow(double seconds) {
  window_ = std::max(seconds, 0.001);
  update();
}

// The shown span is [end_ - window_, end_] in the samples' seconds.
void ChartView::SetEnd(double seconds) {
  end_ = seconds;
  update();
}

// An index past the six series is ignored.
void ChartView::SetSeriesShown(std::size_t series, bool shown) {
  if (series >= shown_.size()) return;
  shown_[series] = shown;
  update();
}

void ChartView::SetReferences(const std::array<double, 3>& volts, const std::array<QString, 3>& names) {
  references_ = volts;
  reference_names_ = names;
  update();
}

// Both arrays are indexed like kChartSeries.
void ChartView::SetTexts(const std::array<QString, 6>& captions, const std::array<QString, 6>& units,
                         const QString& secondsUnit) {
  captions_ = captions;
  units_ = units;
  seconds_unit_ = secondsUnit;
  update();
}

// One text line's height, because the unit is drawn upright, plus 4 px of padding.
int ChartView::UnitGutter() const { return fontMetrics().height() + 4; }

int ChartView::LeftMargin() const { return UnitGutter() + fontMetrics().horizontalAdvance(kWidestLabel) + 8; }

// Room for the reference labels, "Ref. idle 0.55".
int ChartView::RightMargin() const {
  const QFontMetrics fm = fontMetrics();
  // Ten digits is the narrowest margin. Each name is measured with " 0.00" because DrawReferences
  // appends the value with two decimals.
  int widest = fm.horizontalAdvance(QStringLiteral("0000000000"));
  for (const QString& name : reference_names_) widest = std::max(widest, fm.horizontalAdvance(name + " 0.00"));
  return widest + 12;
}

// Labels are centred on their lines: strips stand a text line apart so that the bottom label
// of one and the top label of the next do not meet.
int ChartView::StripGap() const { return fontMetrics().height() + 2; }

int ChartView::BandHeight() const { return std::max(10, fontMetrics().height() * 3 / 4); }

// The top keeps half a line so the label centred on the top grid line fits. The bottom keeps a
// line and a half for the time labels.
QRect ChartView::PlotArea() const {
  const int line = fontMetrics().height();
  return rect().adjusted(LeftMargin(), line / 2 + 2, -RightMargin(), -(line * 3 / 2 + 4));
}

// Linear map from the window's left edge to plot.left(). With end 30, window 30, plot left 50 and
// width 600, 15 s lands at 50 + 0.5 * 600 = 350.
double ChartView::XOf(double seconds) const {
  const QRect plot = PlotArea();
  return plot.left() + (seconds - (end_ - window_)) / window_ * plot.width();
}

double ChartView::SecondsAt(int x) const {
  const QRect plot = PlotArea();
  // This is the inverse of XOf; the max keeps a plot of zero width from dividing by zero.
  return end_ - window_ + (x - plot.left()) * window_ / std::max(plot.width(), 1);
}

// Both searches are lower bounds, so they rely on the source's seconds never decreasing.
std::pair<std::size_t, std::size_t> ChartView::VisibleRange() const {
  if (!source_) return {0, 0};
  const std::size_t n = source_->Size();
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
  // from is the first sample at or after the left edge. to is the first sample at or after end_;
  // the loop below moves it past samples exactly at end_, so they are included.
  const std::size_t from = firstAtOrAfter(end_ - window_);
  std::size_t to = firstAtOrAfter(end_);
  while (to < n && source_->At(to).seconds <= end_) ++to;
  return {from, std::max(from, to)};
}

std::pair<double, double> ChartView::RangeOf(ChartStrip kind, std::size_t from, std::size_t to) const {
  // The opposite infinities leave low above high when no shown value falls in the strip, and each
  // case below treats that as no data.
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (std::size_t s = 0; s < kChartSeries.size(); ++s) {
    // Hidden series do not stretch the range.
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
      // Volts always start at 0 and reach the highest value and every reference, never less than
      // 1. With values up to 0.8 and references 0.45, 0.55 and 1.2, the range is 0..1.2.
      double top = high > 0 ? high : 1.0;
      for (double r : references_) top = std::max(top, r);
      return {0, std::max(1.0, top)};
    }
    case ChartStrip::Speed:
      // Speed and positions start at 0 with fixed minimum tops (1000 and 50), so a quiet signal
      // does not fill its strip with noise.
      return {0, std::max(1000.0, high > 0 ? high : 0)};
    case ChartStrip::Positions:
      return {0, std::max(50.0, high > 0 ? high : 0)};
    case ChartStrip::Temperature:
      // Temperature floats, rounded outward to tens and at least 20 wide. For 83..87, low is 80
      // and high is max(90, 100) = 100.
      if (low > high) return {0, 100};
      low = RoundDown(low, 10);
      high = std::max(RoundUp(high, 10), low + 20);
      return {low, high};
  }
  // Returned only for a value outside the four strips.
  return {0, 1};
}

std::vector<ChartView::Strip> ChartView::LayOut() const {
  const QRect plot = PlotArea();
  const auto [from, to] = VisibleRange();
  const int gap = StripGap();
  // Four gaps are reserved: volts to band, band to speed, speed to positions and positions to
  // temperature.
  const int usable = plot.height() - BandHeight() - 4 * gap;
  // Grid lines stand at least 1.5 text lines apart. A 180 px strip with a 16 px font gives spacing
  // 24 and 7 intervals.
  const double spacing = kLinesPerInterval * fontMetrics().height();
  const struct {
    ChartStrip kind;
    double share;
  } shares[] = {{ChartStrip::Volts, 0.50}, {ChartStrip::Speed, 0.18}, {ChartStrip::Positions, 0.18},
                {ChartStrip::Temperature, 0.14}};
  std::vector<Strip> strips;
  int top = plot.top();
  for (const auto& s : shares) {
    // The shares sum to 1, and each strip keeps at least 2 px.
    const int height = std::max(2, static_cast<int>(usable * s.share));
    // Without a source every strip gets a grid of 0..1.
    const auto [low, high] = source_ ? RangeOf(s.kind, from, to) : std::pair{0.0, 1.0};
    const int intervals = static_cast<int>(height / spacing);
    strips.push_back({s.kind, QRect(plot.left(), top, plot.width(), height), ChooseTicks(low, high, intervals)});
    top += height + gap;
    // The band bar sits in this extra room under the volts strip; paintEvent places it there.
    if (s.kind == ChartStrip::Volts) top += BandHeight() + gap;
  }
  return strips;
}

// The order matters. The records are cleared first. Grid and labels come before the lines so
// series paint over them. The band is drawn before the early return, so an empty source still
// shows grids and a hatched bar. The cursor comes last so its box covers everything.
void ChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  ticks_drawn_.clear();
  texts_drawn_.clear();
  const std::vector<Strip> strips = LayOut();
  for (const Strip& s : strips) DrawStrip(p, s);
  DrawTimeAxis(p);
  // Reset here, so a hidden series reports 0 points.
  points_drawn_.fill(0);
  // LayOut always returns the four strips with volts first.
  const Strip& volts = strips.front();
  band_drawn_ = QRect(volts.area.left(), volts.area.bottom() + StripGap() / 2, volts.area.width(), BandHeight());
  const auto [from, to] = VisibleRange();
  DrawBand(p, band_drawn_, from, to);
  if (!source_ || source_->Size() == 0) return;
  DrawReferences(p, volts);
  for (std::size_t s = 0; s < kChartSeries.size(); ++s) {
    if (!shown_[s]) continue;
    for (const Strip& strip : strips)
      if (strip.kind == kChartSeries[s].strip) DrawSeries(p, strip, s, from, to);
  }
  // DrawSeries leaves antialiasing as the last series set it; the cursor is drawn without it.
  p.setRenderHint(QPainter::Antialiasing, false);
  DrawCursor(p, strips);
}

// Records the rectangle Qt actually covered, not the one asked for.
void ChartView::DrawText(QPainter& p, const QRect& rect, int flags, const QString& text) {
  QRect drawn;
  p.drawText(rect, flags, text, &drawn);
  texts_drawn_.push_back({text, drawn});
}

void ChartView::DrawStrip(QPainter& p, const Strip& strip) {
  const int line = fontMetrics().height();
  // A box from the unit gutter to 6 px before the plot; it is moved per line so that its vertical
  // centre is the grid line.
  const QRect labels(UnitGutter(), 0, LeftMargin() - UnitGutter() - 6, line);
  for (int i = 0; i <= strip.ticks.intervals; ++i) {
    const double value = strip.ticks.Value(i);
    const int y = static_cast<int>(std::lround(strip.YOf(value)));
    p.setPen(QPen(kGrid, 1));
    p.drawLine(strip.area.left(), y, strip.area.right(), y);
    const QString label = QString::fromStdString(strip.ticks.Label(i));
    p.setPen(kAxisText);
    DrawText(p, labels.translated(0, y - line / 2), Qt::AlignRight | Qt::AlignVCenter, label);
    // texts_drawn_.back() is the label DrawText has just recorded.
    ticks_drawn_.push_back({strip.kind, value, y, label, texts_drawn_.back().rect});
  }
  DrawUnit(p, strip);
  p.setPen(QPen(QColor(170, 170, 170), 1));
  // The border is drawn over the grid, shrunk by one pixel so it stays inside the area.
  p.drawRect(strip.area.adjusted(0, 0, -1, -1));
}

// The unit stands upright in a gutter of its own left of the numbers, so that no unit,
// however long, covers one.
void ChartView::DrawUnit(QPainter& p, const Strip& strip) {
  // The first series of the strip with a non-empty unit names the strip's unit; a strip whose
  // units are all empty gets none.
  QString unit;
  for (std::size_t s = 0; s < kChartSeries.size(); ++s)
    if (kChartSeries[s].strip == strip.kind && unit.isEmpty()) unit = units_[s];
  if (unit.isEmpty()) return;
  const QFontMetrics fm = fontMetrics();
  // The unit runs vertically, so it is elided to the strip's height.
  unit = fm.elidedText(unit, Qt::ElideRight, strip.area.height());
  const int length = fm.horizontalAdvance(unit);
  const int gutter = UnitGutter();
  p.save();
  p.setPen(kAxisText);
  // Moves to the bottom end of the centred text and turns so the text reads upward. The recorded
  // rectangle is that upright box in widget coordinates.
  p.translate(2, strip.area.center().y() + length / 2);
  p.rotate(-90);
  p.drawText(QRect(0, 0, length + 1, gutter - 4), Qt::AlignLeft | Qt::AlignVCenter, unit);
  p.restore();
  texts_drawn_.push_back({unit, QRect(2, strip.area.center().y() - length / 2, gutter - 4, length + 1)});
}

void ChartView::DrawTimeAxis(QPainter& p) {
  const QRect plot = PlotArea();
  const QFontMetrics fm = fontMetrics();
  // The widest time label with four digits, padded by one text line.
  const int widest = fm.horizontalAdvance("0000 " + seconds_unit_) + fm.height();
  const double steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600};
  double step = steps[std::size(steps) - 1];
  // Takes the first step with at most ten intervals whose labels are at least widest apart. With
  // window 30 s, plot 600 px and widest 60: steps 1 and 2 give more than ten intervals; 5 gives 6
  // and 100 px, so 5. If none fits, 600 s is used.
  for (double s : steps)
    if (window_ / s <= 10 && plot.width() * s / window_ >= widest) {
      step = s;
      break;
    }
  const int top = plot.bottom() + fm.height() / 2 + 2;
  // Starts at the first multiple of step inside the window. The 1e-9 slack keeps a line exactly at
  // end_ despite rounding in the sums.
  for (double t = RoundUp(end_ - window_, step); t <= end_ + 1e-9; t += step) {
    const int x = static_cast<int>(std::lround(XOf(t)));
    p.setPen(QPen(kGrid, 1));
    p.drawLine(x, plot.top(), x, plot.bottom());
    p.setPen(kAxisText);
    DrawText(p, QRect(x - widest / 2, top, widest, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
             Number(t, 0) + ' ' + seconds_unit_);
  }
}

// Each reference is a dashed line with its name at the right; names of references close
// together are pushed apart so that each stays readable.
void ChartView::DrawReferences(QPainter& p, const Strip& volts) {
  // A drawn text may reach a pixel beyond the font's height.
  const int line = fontMetrics().height() + 2;
  // Pairs of y and reference index, so sorting orders the labels from top to bottom.
  std::vector<std::pair<int, std::size_t>> shown;
  for (std::size_t r = 0; r < references_.size(); ++r) {
    const double v = references_[r];
    // Only references strictly inside the strip's range are drawn, so a reference of 0 sits on the
    // low line and is skipped.
    if (v <= volts.ticks.low || v >= volts.ticks.high) continue;
    const int y = static_cast<int>(std::lround(volts.YOf(v)));
    p.setPen(QPen(kReferenceColour, 1, Qt::DashLine));
    p.drawLine(volts.area.left(), y, volts.area.right(), y);
    shown.emplace_back(y, r);
  }
  std::sort(shown.begin(), shown.end());
  // next is the highest free top for the next label. With 18 px lines and references at y 100 and
  // 105, the first label's top is 91, so next is 109; the second wants 96 and moves to 109.
  int next = INT32_MIN;
  p.setPen(kAxisText);
  for (const auto& [y, r] : shown) {
    const int top = std::max(y - line / 2, next);
    DrawText(p, QRect(volts.area.right() + 6, top, RightMargin() - 8, line), Qt::AlignLeft | Qt::AlignVCenter,
             reference_names_[r] + ' ' + Number(references_[r], 2));
    next = top + line;
  }
}

// Stretches without data (a lost link, a pause in the data longer than a second, a band the
// controller did not give) stay hatched, so that no colour claims what was not seen.
void ChartView::DrawBand(QPainter& p, const QRect& band, std::size_t from, std::size_t to) const {
  // The whole bar is hatched first, and the coloured runs then cover only stretches with data.
  p.fillRect(band, kNoDataBackground);
  p.fillRect(band, QBrush(kNoDataHatch, Qt::BDiagPattern));
  if (!source_ || from >= to) return;
  auto colourOf = [&](std::size_t i) {
    const LiveSample& s = source_->At(i);
    const double v = s.values[kLambdaBand];
    // A gap sample, a missing value or a band outside 0..2 gives an invalid colour, and that
    // stretch stays hatched.
    const int b = HasValue(v) && !s.gap ? static_cast<int>(v) : -1;
    return b >= 0 && b < 3 ? kLambdaBandColours[static_cast<std::size_t>(b)] : QColor();
  };
  p.save();
  p.setClipRect(band);
  // Neighbouring pieces of one colour are filled at once.
  QColor runColour;
  int runLeft = 0, runRight = 0;
  auto fillRun = [&] {
    if (runColour.isValid()) p.fillRect(QRect(runLeft, band.top(), runRight - runLeft, band.height()), runColour);
  };
  // Drawing starts one sample before the window so the colour of the sample before the left edge
  // reaches into view. The clip hides whatever falls outside the bar.
  const std::size_t last = std::min(to + 1, source_->Size());
  for (std::size_t i = from > 0 ? from - 1 : from; i < last; ++i) {
    const QColor colour = colourOf(i);
    if (!colour.isValid()) continue;
    // A sample's colour holds until the next sample, if that comes soon enough.
    const double seconds = source_->At(i).seconds;
    double until = seconds;
    // After a pause longer than kLongestStepSeconds the piece is only one pixel wide.
    if (i + 1 < source_->Size() && source_->At(i + 1).seconds - seconds <= kLongestStepSeconds)
      until = source_->At(i + 1).seconds;
    const int left = static_cast<int>(std::floor(XOf(seconds)));
    const int right = std::max(left + 1, static_cast<int>(std::ceil(XOf(until))));
    // Touching pieces of one colour widen the current run. Yellow pieces at 100..103 and 103..106
    // become one fill of 100..106.
    if (colour == runColour && left <= runRight) {
      runRight = std::max(runRight, right);
      continue;
    }
    fillRun();
    runColour = colour;
    runLeft = left;
    runRight = right;
  }
  fillRun();
  p.restore();
}

void ChartView::DrawSeries(QPainter& p, const Strip& strip, std::size_t series, std::size_t from,
                           std::size_t to) {
  const ChartSeries& def = kChartSeries[series];
  const std::size_t value = static_cast<std::size_t>(def.value);
  auto yOf = [&](double v) { return strip.YOf(v); };
  // Thinning starts when there are more samples than pixel columns; 3000 samples over 600 px are
  // thinned.
  const bool thin = (to - from) > static_cast<std::size_t>(strip.area.width());

  // A thinned line is a dense comb of short vertical strokes: drawn aliased and solid it
  // costs a fraction of what antialiasing and dash patterns cost, and looks the same.
  QPen pen(def.colour, !thin && series == 0 ? 2.0 : 1.0);
  if (def.value == kDefaultPosition && !thin) pen.setStyle(Qt::DashLine);
  p.setPen(pen);
  p.setRenderHint(QPainter::Antialiasing, !thin);
  // The clip reaches one pixel beyond the strip at the top, right and bottom, so a line on the
  // outermost grid values is not cut in half.
  p.setClipRect(strip.area.adjusted(0, -1, 1, 1));

  std::vector<QPointF> line;
  // Reserves up to four points per column when thinned, otherwise one per sample plus the entering
  // sample.
  line.reserve(thin ? static_cast<std::size_t>(strip.area.width()) * 4 : to - from + 1);
  int drawn = 0;
  // A lone point is counted in drawn but not drawn, because a polyline needs two points.
  auto flush = [&] {
    if (line.size() > 1) p.drawPolyline(line.data(), static_cast<int>(line.size()));
    drawn += static_cast<int>(line.size());
    line.clear();
  };
  // Per pixel column: the first, lowest, highest and last value, in that order.
  int column = INT32_MIN;
  double first = 0, low = 0, high = 0, last = 0;
  // Adds the column's points at its x, dropping any equal to the one before. Values 0.4, 0.2, 0.9
  // and 0.5 give four points; a flat 0.4 gives one.
  auto emitColumn = [&] {
    if (column == INT32_MIN) return;
    line.emplace_back(column, yOf(first));
    if (low != first) line.emplace_back(column, yOf(low));
    if (high != low) line.emplace_back(column, yOf(high));
    if (last != high) line.emplace_back(column, yOf(last));
    column = INT32_MIN;
  };
  const std::size_t start = from > 0 ? from - 1 : from;  // the line enters from the left edge
  // The first sample's step from minus infinity counts as a pause, which only flushes an empty
  // line.
  double previousSeconds = -HUGE_VAL;
  for (std::size_t i = start; i < std::min(to + 1, source_->Size()); ++i) {
    const LiveSample& s = source_->At(i);
    const double v = s.values[value];
    // The line breaks at a gap, a missing value or a pause longer than a second. The pending
    // column is emitted first so its points end the segment before the break.
    if (s.gap || !HasValue(v) || s.seconds - previousSeconds > kLongestStepSeconds) {
      emitColumn();
      flush();
    }
    // Updated even for gap samples, so the next pause is measured from them.
    previousSeconds = s.seconds;
    if (s.gap || !HasValue(v)) continue;
    const double x = XOf(s.seconds);
    if (!thin) {
      line.emplace_back(x, yOf(v));
      continue;
    }
    // A column is the pixel the sample's x falls in.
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

// Returns the visible sample nearest in time to the cursor. The search finds the first sample at
// or after the cursor's time, clamped to the last visible one, and then steps back if the previous
// sample is strictly closer. With samples at 10.0 and 10.5 and the cursor at 10.2, it finds 10.5;
// 10.0 is 0.2 away against 0.3, so 10.0 is chosen. On a tie the later sample wins.
std::optional<std::size_t> ChartView::CursorSample() const {
  if (!cursor_x_ || !source_) return std::nullopt;
  const auto [from, to] = VisibleRange();
  if (from >= to) return std::nullopt;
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
  // The line snaps to the sample's time, not to the mouse position.
  const int x = static_cast<int>(std::lround(XOf(s.seconds)));
  const QRect plot = PlotArea();
  p.setPen(QPen(QColor(40, 40, 40), 1, Qt::DotLine));
  p.drawLine(x, plot.top(), x, plot.bottom());
  // A dot on each shown series where the cursor crosses it.
  for (std::size_t k = 0; k < kChartSeries.size(); ++k) {
    const double v = s.values[static_cast<std::size_t>(kChartSeries[k].value)];
    // No dot for hidden series, missing values or gap samples.
    if (!shown_[k] || !HasValue(v) || s.gap) continue;
    for (const Strip& strip : strips) {
      if (strip.kind != kChartSeries[k].strip) continue;
      const double y = strip.YOf(v);
      p.setBrush(kChartSeries[k].colour);
      p.setPen(Qt::NoPen);
      p.drawEllipse(QPointF(x, y), 3, 3);
      // Resetting the brush keeps the box's drawRect below an outline only.
      p.setBrush(Qt::NoBrush);
    }
  }

  QStringList lines;
  // Kept parallel to lines: the time line in axis colour, then one colour per shown series.
  std::vector<QColor> colours{kAxisText};
  // The first line is the seconds with one decimal and the sample's wallMs as local clock time
  // with milliseconds.
  lines << Number(s.seconds, 1) + ' ' + seconds_unit_ + "   " +
               QDateTime::fromMSecsSinceEpoch(s.wallMs).toString(QStringLiteral("HH:mm:ss.zzz"));
  for (std::size_t k = 0; k < kChartSeries.size(); ++k) {
    if (!shown_[k]) continue;
    const double v = s.values[static_cast<std::size_t>(kChartSeries[k].value)];
    colours.push_back(kChartSeries[k].colour);
    // A missing value reads "n.d."; hidden series get no line. Gap samples still show their values
    // here.
    lines << captions_[k] + ": " + (HasValue(v) ? Number(v, kChartSeries[k].decimals) : QStringLiteral("n.d.")) +
                 (units_[k].isEmpty() ? QString() : ' ' + units_[k]);
  }
  const QFontMetrics fm = p.fontMetrics();
  int width = 0;
  for (const QString& l : lines) width = std::max(width, fm.horizontalAdvance(l));
  const int height = fm.height() * static_cast<int>(lines.size()) + 8;
  // The box sits 10 px right of the line; if it would pass the plot's right edge it moves so its
  // right edge is 10 px left of the line.
  QRect box(x + 10, plot.top() + 10, width + 12, height);
  if (box.right() > plot.right()) box.moveRight(x - 10);
  p.fillRect(box, QColor(255, 255, 225, 235));
  p.setPen(QColor(90, 90, 90));
  p.drawRect(box);
  for (int i = 0; i < lines.size(); ++i) {
    p.setPen(colours[static_cast<std::size_t>(i)]);
    // drawText at a point takes the baseline, hence the ascent added to each line's top.
    p.drawText(box.left() + 6, box.top() + 4 + fm.ascent() + i * fm.height(), lines[i]);
  }
}

// The cursor exists only while the pointer is within the plot's horizontal extent.
void ChartView::mouseMoveEvent(QMouseEvent* event) {
  const QRect plot = PlotArea();
  const int x = event->position().toPoint().x();
  SetCursorX(x >= plot.left() && x <= plot.right() ? std::optional<int>(x) : std::nullopt);
}

void ChartView::leaveEvent(QEvent*) { SetCursorX(std::nullopt); }

}  // namespace vzt
