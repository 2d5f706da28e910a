#pragma once

#include <pango/pangocairo.h>

#include <memory>
#include <vector>

namespace vzt {

struct LayoutRelease {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::shared_ptr<PangoLayout>;

// What one page of the report draws, in points from the page's top left corner: laid out
// once, then drawn on a PDF page or on a printer's image alike.
struct PlacedText {
  LayoutPtr layout;
  double x = 0, y = 0;
};

struct PlacedLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0.5;
  double grey = 0;  // 0 black, 1 white
};

struct PlacedCurve {
  std::vector<std::pair<double, double>> points;
  double width = 1;
};

struct ReportPage {
  std::vector<PlacedText> texts;
  std::vector<PlacedLine> lines;
  std::vector<PlacedCurve> curves;
};

// A4 in points.
inline constexpr double kPageWidth = 595.276;
inline constexpr double kPageHeight = 841.89;

// Draws the page on a context whose unit is the point.
void PaintReportPage(cairo_t* cr, const ReportPage& page);

}  // namespace vzt
