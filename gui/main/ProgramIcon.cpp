/*
 * Paints the program's icon into a transparent, premultiplied-ARGB square image of any size,
 * drawing on a fixed 64-unit grid that is scaled to the requested pixels. ProgramIcon renders that
 * picture at seven sizes from 16 to 256, so Qt can pick the closest one for each use.
 */
#include "gui/main/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vzt {

QImage ProgramIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 64-unit grid, as in the SVG.
  p.scale(size / 64.0, size / 64.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 128));
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

  // The pen width is in grid units, so at size 16 the stroke is 7 × 16/64 = 1.75 pixels wide.
  QPen stroke(QColor(255, 255, 0), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(stroke);
  p.setBrush(Qt::NoBrush);
  QPainterPath lambda;
  lambda.moveTo(16, 12);
  lambda.cubicTo(24, 10, 26, 16, 30, 26);
  lambda.lineTo(42, 52);
  p.drawPath(lambda);
  p.drawLine(QPointF(30, 30), QPointF(18, 52));

  p.setPen(QPen(Qt::white, 2));
  p.setBrush(QColor(0, 160, 0));
  p.drawEllipse(QPointF(49, 16), 6, 6);
  return image;
}

QIcon ProgramIcon() {
  QIcon icon;
  // Each size is drawn afresh from the vector shapes, so small sizes stay crisp instead of being
  // shrunk from one bitmap.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
  return icon;
}

}  // namespace vzt
