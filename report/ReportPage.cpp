/*
 * Draws one laid-out report page on a cairo context in three passes: rule lines in their own grey
 * and width, then curves in one fixed blue, then text layouts in black. Later passes paint over
 * earlier ones, so text always stays on top of rules and curves.
 */
#include "report/ReportPage.h"

namespace vzt {

void PaintReportPage(cairo_t* cr, const ReportPage& page) {
  // Saving and restoring keeps the caller's source, line width, cap and join from changing.
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const PlacedLine& line : page.lines) {
    cairo_set_source_rgb(cr, line.grey, line.grey, line.grey);
    cairo_set_line_width(cr, line.width);
    cairo_move_to(cr, line.x1, line.y1);
    cairo_line_to(cr, line.x2, line.y2);
    cairo_stroke(cr);
  }
  cairo_set_source_rgb(cr, 0.05, 0.25, 0.6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const PlacedCurve& curve : page.curves) {
    // A single point makes no segment to stroke.
    if (curve.points.size() < 2) continue;
    cairo_set_line_width(cr, curve.width);
    cairo_move_to(cr, curve.points.front().first, curve.points.front().second);
    for (std::size_t i = 1; i < curve.points.size(); ++i) cairo_line_to(cr, curve.points[i].first, curve.points[i].second);
    cairo_stroke(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const PlacedText& text : page.texts) {
    cairo_move_to(cr, text.x, text.y);
    pango_cairo_show_layout(cr, text.layout.get());
  }
  cairo_restore(cr);
}

}  // namespace vzt
