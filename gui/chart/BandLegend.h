#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

namespace vzt {

// What the colours of the chart's lambda band and of the configuration window's lamps
// mean: "Lambda band: [green] lean [yellow] in band [red] rich [hatched] no data", in one
// line sized to its texts in the widget's font.
class BandLegend : public QWidget {
  Q_OBJECT

 public:
  // The swatches in the order they are drawn: the three bands, then no data.
  static constexpr std::size_t kEntries = 4;

  explicit BandLegend(QWidget* parent = nullptr);

  void SetTexts(const QString& title, const std::array<QString, kEntries>& entries);
  QString Title() const { return title_; }
  const std::array<QString, kEntries>& Entries() const { return entries_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // Where each swatch is drawn, for tests.
  QRect SwatchArea(std::size_t entry) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Piece {
    QRect swatch;
    QRect text;
  };
  // The title's place and each entry's, from the left edge.
  QRect TitleArea() const;
  std::array<Piece, kEntries> Pieces() const;

  QString title_;
  std::array<QString, kEntries> entries_;
};

}  // namespace vzt
