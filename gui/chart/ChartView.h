#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "gui/chart/ChartSeries.h"
#include "gui/chart/ChartTicks.h"
#include "recorder/LiveSample.h"

namespace vzt {

// Samples a chart draws from, oldest first, seconds never decreasing.
class ChartSource {
 public:
  virtual ~ChartSource() = default;
  virtual std::size_t Size() const = 0;
  virtual const LiveSample& At(std::size_t i) const = 0;
};

// The plot: the lambda and throttle voltages on a large strip with the lambda references
// as lines and the lambda band as a coloured bar under it (hatched where there is no data);
// speed, actuator positions and temperature on strips of their own; time across. Each strip's
// grid lines sit at 1-2-5 steps and are labelled with their exact values. The cursor shows
// every value at the pointed time. Long windows are drawn from the lowest and highest value
// of each pixel column, so drawing costs the width, not the number of samples. Margins and
// spacing follow the widget's font, so the plot scales with it.
class ChartView : public QWidget {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);

  void SetSource(const ChartSource* source);
  // The time span shown and its right edge, in the samples' seconds.
  void SetWindow(double seconds);
  double Window() const { return window_; }
  void SetEnd(double seconds);
  double End() const { return end_; }
  void SetSeriesShown(std::size_t series, bool shown);
  bool SeriesShown(std::size_t series) const { return shown_[series]; }
  void SetReferences(const std::array<double, 3>& volts, const std::array<QString, 3>& names);
  // Captions of the series and the units, in the interface language.
  void SetTexts(const std::array<QString, 6>& captions, const std::array<QString, 6>& units,
                const QString& secondsUnit);

  // The sample the cursor points at, if any (for tests and the cursor box).
  std::optional<std::size_t> CursorSample() const;
  void SetCursorX(std::optional<int> x);
  // Indexes of the first and one-past-last sample inside the window.
  std::pair<std::size_t, std::size_t> VisibleRange() const;
  // The points the last paint drew for a series (after thinning), for tests.
  int PointsDrawn(std::size_t series) const { return points_drawn_[series]; }

  // What the last paint drew, for tests: each grid line with its label, every text, and
  // the band.
  struct DrawnTick {
    ChartStrip strip;
    double value;
    int y;
    QString label;
    QRect labelRect;
  };
  struct DrawnText {
    QString text;
    QRect rect;
  };
  const std::vector<DrawnTick>& Ticks() const { return ticks_drawn_; }
  const std::vector<DrawnText>& Texts() const { return texts_drawn_; }
  QRect BandArea() const { return band_drawn_; }
  QRect PlotArea() const;
  double XOf(double seconds) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Strip {
    ChartStrip kind;
    QRect area;
    AxisTicks ticks;
    double YOf(double value) const;
  };
  std::vector<Strip> LayOut() const;
  std::pair<double, double> RangeOf(ChartStrip kind, std::size_t from, std::size_t to) const;
  int LeftMargin() const;
  int RightMargin() const;
  int UnitGutter() const;
  int StripGap() const;
  int BandHeight() const;
  double SecondsAt(int x) const;
  void DrawStrip(QPainter& p, const Strip& strip);
  void DrawUnit(QPainter& p, const Strip& strip);
  void DrawSeries(QPainter& p, const Strip& strip, std::size_t series, std::size_t from, std::size_t to);
  void DrawBand(QPainter& p, const QRect& band, std::size_t from, std::size_t to) const;
  void DrawReferences(QPainter& p, const Strip& volts);
  void DrawTimeAxis(QPainter& p);
  void DrawCursor(QPainter& p, const std::vector<Strip>& strips) const;
  void DrawText(QPainter& p, const QRect& rect, int flags, const QString& text);

  const ChartSource* source_ = nullptr;
  double window_ = 30;
  double end_ = 0;
  std::array<bool, 6> shown_{true, true, true, true, true, true};
  std::array<int, 6> points_drawn_{};
  std::array<double, 3> references_{};
  std::array<QString, 3> reference_names_;
  std::array<QString, 6> captions_, units_;
  QString seconds_unit_ = QStringLiteral("s");
  std::optional<int> cursor_x_;
  std::vector<DrawnTick> ticks_drawn_;
  std::vector<DrawnText> texts_drawn_;
  QRect band_drawn_;
};

}  // namespace vzt
