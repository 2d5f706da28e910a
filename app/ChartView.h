#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "app/ChartSeries.h"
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
// as lines and the lambda band as a coloured bar under it; speed, actuator positions and
// temperature on strips of their own; time across. The cursor shows every value at the
// pointed time. Long windows are drawn from the lowest and highest value of each pixel
// column, so drawing costs the width, not the number of samples.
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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Strip {
    ChartStrip kind;
    QRect area;
    double low, high;
  };
  std::vector<Strip> LayOut() const;
  std::pair<double, double> RangeOf(ChartStrip kind, std::size_t from, std::size_t to) const;
  QRect PlotArea() const;
  double XOf(double seconds) const;
  double SecondsAt(int x) const;
  void DrawStrip(QPainter& p, const Strip& strip) const;
  void DrawSeries(QPainter& p, const Strip& strip, std::size_t series, std::size_t from, std::size_t to);
  void DrawBand(QPainter& p, const QRect& band, std::size_t from, std::size_t to) const;
  void DrawReferences(QPainter& p, const Strip& volts) const;
  void DrawTimeAxis(QPainter& p) const;
  void DrawCursor(QPainter& p, const std::vector<Strip>& strips) const;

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
};

}  // namespace vzt
