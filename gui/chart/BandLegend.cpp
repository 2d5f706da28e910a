/*
 * Draws a one-line legend: a title, then four entries, each a coloured swatch followed by its
 * text. Pieces computes every rectangle from the current font metrics each time it is called, so
 * painting, the size hint and SwatchArea always agree. Changing the texts or the font triggers a
 * new layout request, because the widget's size depends on both.
 */
#include "gui/chart/BandLegend.h"

#include <QEvent>
#include <QPainter>

#include "gui/chart/ChartSeries.h"

namespace vzt {

namespace {

// Gap unit: the advance of the digit zero in the current font.
int Spacing(const QFontMetrics& fm) { return fm.horizontalAdvance(QLatin1Char('0')); }

}  // namespace

BandLegend::BandLegend(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BandLegend::SetTexts(const QString& title, const std::array<QString, kEntries>& entries) {
  title_ = title;
  entries_ = entries;
  updateGeometry();
  update();
}

QRect BandLegend::TitleArea() const {
  const QFontMetrics fm = fontMetrics();
  return QRect(0, 0, fm.horizontalAdvance(title_) + 1, fm.height() + 4);
}

std::array<BandLegend::Piece, BandLegend::kEntries> BandLegend::Pieces() const {
  const QFontMetrics fm = fontMetrics();
  // Row height is the font height plus 4. The swatch side is the ascent, centred vertically: with
  // a height of 12 and an ascent of 10, the row is 16 and the swatch top is (16-10)/2 = 3.
  const int line = fm.height() + 4;
  const int side = fm.ascent();
  const int space = Spacing(fm);
  std::array<Piece, kEntries> pieces;
  int x = TitleArea().right() + 1 + space;
  for (std::size_t i = 0; i < kEntries; ++i) {
    pieces[i].swatch = QRect(x, (line - side) / 2, side, side);
    x += side + space / 2;
    pieces[i].text = QRect(x, 0, fm.horizontalAdvance(entries_[i]) + 1, line);
    // Each text is followed by two gap units before the next swatch; a swatch gets only half a
    // unit before its own text.
    x = pieces[i].text.right() + 1 + space * 2;
  }
  return pieces;
}

QSize BandLegend::sizeHint() const {
  const Piece last = Pieces().back();
  return {last.text.right() + 1, TitleArea().height()};
}

QRect BandLegend::SwatchArea(std::size_t entry) const { return entry < kEntries ? Pieces()[entry].swatch : QRect(); }

void BandLegend::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(TitleArea(), Qt::AlignLeft | Qt::AlignVCenter, title_);
  const auto pieces = Pieces();
  for (std::size_t i = 0; i < kEntries; ++i) {
    const QRect swatch = pieces[i].swatch;
    // Entries past the band colour table are drawn as the hatched no-data swatch.
    if (i < kLambdaBandColours.size()) {
      p.fillRect(swatch, kLambdaBandColours[i]);
    } else {
      p.fillRect(swatch, kNoDataBackground);
      p.fillRect(swatch, QBrush(kNoDataHatch, Qt::BDiagPattern));
    }
    p.setPen(QColor(120, 120, 120));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(pieces[i].text, Qt::AlignLeft | Qt::AlignVCenter, entries_[i]);
  }
}

void BandLegend::changeEvent(QEvent* event) {
  // The layout comes from font metrics, so a font change must ask for a new size.
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

}  // namespace vzt
