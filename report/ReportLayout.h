#pragma once

#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "report/ReportData.h"
#include "report/ReportPage.h"

namespace vzt {

// Lays the report out on at most two A4 pages. Typed texts wrap and end in an ellipsis
// where their room ends; rows that find no room on the second page are counted instead.
class ReportLayout {
 public:
  static constexpr std::size_t kMaxPages = 2;

  explicit ReportLayout(const ReportData& data);
  ~ReportLayout();
  ReportLayout(const ReportLayout&) = delete;
  ReportLayout& operator=(const ReportLayout&) = delete;

  std::vector<ReportPage> Pages();

 private:
  enum class Font { Title, Heading, Label, Body, Small };
  struct Column {
    double x, width;
  };

  LayoutPtr Text(const std::string& text, Font font, double width, int maxLines,
                 PangoAlignment align = PANGO_ALIGN_LEFT) const;
  static double HeightOf(const LayoutPtr& layout);
  void Place(const LayoutPtr& layout, double x, double y);
  void Rule(double y, double grey, double width = 0.5);
  void NewPage();
  double Limit() const;
  // Makes room below the cursor, on a new page when this one is full; false when even the
  // last page has none.
  bool Room(double height);

  void Header();
  void Job();
  void JobField(const std::string& label, const std::string& value, Column column, int maxLines, double& bottom);
  void Controller();
  void Heading(const std::string& text);
  void Parameters();
  void TableHead(const std::vector<std::string>& titles, const std::vector<Column>& columns);
  bool TableRow(const std::vector<std::string>& cells, const std::vector<Column>& columns);
  void NotShown(std::size_t count);
  void Differences();
  void LambdaChart();
  void ChartAxes(double left, double top, double width, double height, double top_volts);
  void Signature();
  void Footers();

  const ReportData& data_;
  PangoFontMap* font_map_;
  PangoContext* context_;
  std::vector<ReportPage> pages_;
  double y_ = 0;
  bool full_ = false;  // the last page had no room for something
};

}  // namespace vzt
