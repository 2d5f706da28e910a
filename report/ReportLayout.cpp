/*
 * Turns a ReportData into ReportPages by placing Pango layouts and lines at page coordinates in
 * points, from the top down. Pages runs the sections in a fixed order, and each section advances
 * the cursor y_ on the last page. Room decides whether the next block fits and opens a new page
 * while the page limit allows. Once Room refuses, it sets full_, so every later checked block is
 * refused too. The signature and footers come last, because they need the final page and the page
 * count.
 */
#include "report/ReportLayout.h"

#include <algorithm>
#include <cmath>

#include "components/translator/Placeholders.h"
#include "platform/NumberText.h"

namespace vzt {

namespace {

// All measures are in points; the margin is the same on every side.
constexpr double kMargin = 42;
constexpr double kWidth = kPageWidth - 2 * kMargin;
constexpr double kFooterHeight = 20;
// The lowest y that content may reach, above both the bottom margin and the footer.
constexpr double kBottom = kPageHeight - kMargin - kFooterHeight;
// The room kept free at the foot of the last page for the signature and date lines.
constexpr double kSignatureHeight = 58;
constexpr double kRowGap = 2.5;
constexpr double kSectionGap = 12;
constexpr double kChartHeight = 120;
constexpr double kChartAxisWidth = 30;
// Table cells and the short job fields wrap to at most two lines and the notes to six; longer text
// ends in an ellipsis.
constexpr int kFieldLines = 2;
constexpr int kNotesLines = 6;

const char* FontName(int font) {
  // Indexed by the Font value cast to int, so this order must follow that enumeration's order.
  static const char* const kNames[] = {"Sans Bold 15", "Sans Bold 10.5", "Sans Bold 8", "Sans 8.5", "Sans 7"};
  return kNames[font];
}

// Typed texts may hold anything: invalid bytes become U+FFFD, carriage returns line breaks,
// other control characters spaces, so that every character takes a visible place.
std::string Printable(const std::string& text) {
  // g_utf8_make_valid replaces invalid sequences and returns a new string, which the caller frees.
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string in(valid);
  g_free(valid);
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c == '\r') {
      out += '\n';
      // A CR LF pair gives one line break, not two: the LF after a CR is skipped, so "a\r\nb"
      // becomes "a\nb".
      if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += '\n';
    } else {
      // Bytes of 0x80 and above pass through unchanged, which keeps UTF-8 sequences whole.
      out += (c < 0x20 || c == 0x7F) ? ' ' : in[i];
    }
  }
  return out;
}

std::string VoltsText(double volts) { return FloatToText(volts) + " V"; }

}  // namespace

ReportLayout::ReportLayout(const ReportData& data)
    : data_(data), font_map_(pango_cairo_font_map_new()), context_(pango_font_map_create_context(font_map_)) {
  // Points as units and no hinting: the same line breaks on paper, in a PDF and on screen.
  pango_cairo_context_set_resolution(context_, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  // The context copies the options, so they can be freed right after.
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
}

ReportLayout::~ReportLayout() {
  // pages_ is emptied before the context and font map are released, so no layout it still holds
  // outlives them.
  pages_.clear();
  g_object_unref(context_);
  g_object_unref(font_map_);
}

std::vector<ReportPage> ReportLayout::Pages() {
  // Resetting here lets a second call lay out the report afresh.
  pages_.clear();
  full_ = false;
  // Every section places onto pages_.back(), so a page must exist before the first section runs.
  NewPage();
  Header();
  Job();
  Controller();
  Parameters();
  Differences();
  LambdaChart();
  // The signature follows all content so it knows the last page; the footers come last so they
  // know the page count.
  Signature();
  Footers();
  return std::move(pages_);
}

LayoutPtr ReportLayout::Text(const std::string& text, Font font, double width, int maxLines,
                             PangoAlignment align) const {
  LayoutPtr layout(pango_layout_new(context_), LayoutRelease());
  PangoFontDescription* description = pango_font_description_from_string(FontName(static_cast<int>(font)));
  pango_layout_set_font_description(layout.get(), description);
  pango_font_description_free(description);
  // Pango measures in units of PANGO_SCALE per point.
  pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  // A negative height limits the layout to that many lines, and the end ellipsis marks text that
  // was cut off.
  pango_layout_set_height(layout.get(), -maxLines);
  pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
  pango_layout_set_alignment(layout.get(), align);
  const std::string printable = Printable(text);
  pango_layout_set_text(layout.get(), printable.data(), static_cast<int>(printable.size()));
  return layout;
}

double ReportLayout::HeightOf(const LayoutPtr& layout) {
  int width = 0, height = 0;
  pango_layout_get_size(layout.get(), &width, &height);
  return static_cast<double>(height) / PANGO_SCALE;
}

void ReportLayout::Place(const LayoutPtr& layout, double x, double y) { pages_.back().texts.push_back({layout, x, y}); }

void ReportLayout::Rule(double y, double grey, double width) {
  pages_.back().lines.push_back({kMargin, y, kMargin + kWidth, y, width, grey});
}

void ReportLayout::NewPage() {
  pages_.emplace_back();
  y_ = kMargin;
}

// The last page keeps the signature's room free; a page before it can be filled.
double ReportLayout::Limit() const { return pages_.size() < kMaxPages ? kBottom : kBottom - kSignatureHeight; }

bool ReportLayout::Room(double height) {
  // Once a block has been refused, every later one is refused too, so the report never resumes
  // after a gap.
  if (full_) return false;
  if (y_ + height <= Limit()) return true;
  // A block that does not fit starts a new page while the count is below kMaxPages; on the page
  // that reaches it, Limit reserves the signature room.
  if (pages_.size() < kMaxPages) {
    NewPage();
    // A block taller than a whole page still fails, and it marks the report full.
    if (y_ + height <= Limit()) return true;
  }
  full_ = true;
  return false;
}

void ReportLayout::Header() {
  const LayoutPtr title = Text(data_.labels.title, Font::Title, kWidth * 0.6, 1);
  Place(title, kMargin, y_);
  const LayoutPtr date = Text(data_.labels.date + ": " + data_.date, Font::Body, kWidth * 0.4, 1, PANGO_ALIGN_RIGHT);
  // The date's bottom lines up with the title's bottom.
  Place(date, kMargin + kWidth * 0.6, y_ + HeightOf(title) - HeightOf(date));
  y_ += HeightOf(title) + 4;
  Rule(y_, 0, 1.2);
  y_ += kSectionGap;
}

void ReportLayout::Heading(const std::string& text) {
  const LayoutPtr heading = Text(text, Font::Heading, kWidth, 1);
  Place(heading, kMargin, y_);
  y_ += HeightOf(heading) + 3;
}

void ReportLayout::Job() {
  Heading(data_.labels.job);
  const double half = kWidth / 2;
  const JobDetails& job = data_.job;
  const std::pair<const std::string*, const std::string*> fields[][2] = {
      {{&data_.labels.customer, &job.customer}, {&data_.labels.plate, &job.plate}},
      {{&data_.labels.vehicle, &job.vehicle}, {&data_.labels.installer, &job.installer}},
  };
  for (const auto& row : fields) {
    double bottom = y_;
    // Both fields of a row start at the same y_, and bottom takes the lower underline, so the next
    // row clears both; the left width leaves an 8-point gap between the columns.
    JobField(*row[0].first, *row[0].second, {kMargin, half - 8}, kFieldLines, bottom);
    JobField(*row[1].first, *row[1].second, {kMargin + half, half}, kFieldLines, bottom);
    y_ = bottom + 4;
  }
  double bottom = y_;
  JobField(data_.labels.notes, job.notes, {kMargin, kWidth}, kNotesLines, bottom);
  y_ = bottom + kSectionGap;
}

// A label above what was typed, and a line under it as on a paper form.
void ReportLayout::JobField(const std::string& label, const std::string& value, Column column, int maxLines,
                            double& bottom) {
  const LayoutPtr caption = Text(label, Font::Small, column.width, 1);
  Place(caption, column.x, y_);
  const double top = y_ + HeightOf(caption);
  const LayoutPtr text = Text(value, Font::Body, column.width, maxLines);
  Place(text, column.x, top);
  // An empty value still gets one body line of space above its underline.
  const double lineHeight = HeightOf(Text("X", Font::Body, column.width, 1));
  const double under = top + std::max(HeightOf(text), lineHeight) + 1.5;
  pages_.back().lines.push_back({column.x, under, column.x + column.width, under, 0.4, 0.6});
  bottom = std::max(bottom, under);
}

void ReportLayout::Controller() {
  Heading(data_.labels.controller);
  const std::pair<const std::string*, const std::string*> rows[] = {
      {&data_.labels.controller, &data_.controller},
      {&data_.labels.port, &data_.port},
      {&data_.labels.programVersion, &data_.programVersion},
  };
  const std::vector<Column> columns = {{kMargin, kWidth * 0.3}, {kMargin + kWidth * 0.3, kWidth * 0.7}};
  for (const auto& [label, value] : rows) TableRow({*label, *value}, columns);
  y_ += kSectionGap;
}

void ReportLayout::TableHead(const std::vector<std::string>& titles, const std::vector<Column>& columns) {
  double height = 0;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    // Six points less than the column width leave a gap before the next column.
    const LayoutPtr title = Text(titles[i], Font::Label, columns[i].width - 6, 1);
    Place(title, columns[i].x, y_);
    height = std::max(height, HeightOf(title));
  }
  y_ += height + 1;
  // TableHead makes no room check of its own, so callers check with Room before calling it.
  Rule(y_, 0.4);
  y_ += kRowGap;
}

bool ReportLayout::TableRow(const std::vector<std::string>& cells, const std::vector<Column>& columns) {
  std::vector<LayoutPtr> texts;
  double height = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // All cells are laid out first, so the tallest one sets the row height.
    texts.push_back(Text(cells[i], Font::Body, columns[i].width - 6, kFieldLines));
    height = std::max(height, HeightOf(texts.back()));
  }
  // Room may open a new page and reset y_ to the top margin, so the cells are placed only after it
  // answers.
  if (!Room(height + kRowGap)) return false;
  for (std::size_t i = 0; i < texts.size(); ++i) Place(texts[i], columns[i].x, y_);
  y_ += height + kRowGap;
  return true;
}

void ReportLayout::NotShown(std::size_t count) {
  if (count == 0) return;
  // For example, 8 rows left out with the default label give "… 8 more not shown".
  const LayoutPtr note = Text("… " + FillPlaceholders(data_.labels.moreNotShown, {std::to_string(count)}), Font::Small, kWidth, 1);
  Place(note, kMargin, y_);
  y_ += HeightOf(note) + kRowGap;
}

void ReportLayout::Parameters() {
  const std::vector<Column> columns = {
      {kMargin, kWidth * 0.46}, {kMargin + kWidth * 0.46, kWidth * 0.32}, {kMargin + kWidth * 0.78, kWidth * 0.22}};
  // left starts at the total number of rows and counts down for each printed row, so rows of
  // groups never reached are counted too.
  std::size_t left = 0;
  for (const ReportGroup& group : data_.groups) left += group.rows.size();
  for (const ReportGroup& group : data_.groups) {
    // A group starts only with 40 points free, so its heading is not left alone at the foot of a
    // page.
    if (!Room(40)) break;
    Heading(group.title);
    TableHead({data_.labels.parameter, data_.labels.value, data_.labels.limits}, columns);
    for (const ReportRow& row : group.rows) {
      // A refused row stops this group, and full_ then makes Room stop the loop at the next group.
      if (!TableRow({row.caption, row.value, row.limits}, columns)) break;
      --left;
    }
    y_ += kSectionGap / 2;
  }
  NotShown(left);
}

void ReportLayout::Differences() {
  // An empty heading means no comparison was collected.
  if (data_.differencesHeading.empty() || !Room(40)) return;
  y_ += kSectionGap / 2;
  Heading(data_.differencesHeading);
  // There is no table when nothing differs or the point could not be read; the collector's note
  // says which.
  if (data_.differences.empty()) {
    const LayoutPtr note = Text(data_.differencesNote, Font::Body, kWidth, kFieldLines);
    Place(note, kMargin, y_);
    y_ += HeightOf(note) + kSectionGap;
    return;
  }
  const std::vector<Column> columns = {
      {kMargin, kWidth * 0.4}, {kMargin + kWidth * 0.4, kWidth * 0.3}, {kMargin + kWidth * 0.7, kWidth * 0.3}};
  TableHead({data_.labels.parameter, data_.labels.before, data_.labels.now}, columns);
  std::size_t shown = 0;
  for (const ReportDifference& d : data_.differences) {
    if (!TableRow({d.caption, d.before, d.now}, columns)) break;
    ++shown;
  }
  // Every row from the first refused one onward counts as not shown.
  NotShown(data_.differences.size() - shown);
  y_ += kSectionGap;
}

void ReportLayout::LambdaChart() {
  if (data_.lambda.empty() || data_.lambdaSeconds <= 0) return;
  const LayoutPtr probe = Text("0", Font::Small, kWidth, 1);
  const double labels = HeightOf(probe) + 4;
  // The heading's 24 points, the plot and its time labels (one small line plus 4 points) must fit
  // together, or the chart is left out.
  if (!Room(24 + kChartHeight + labels)) return;
  Heading(data_.labels.lambdaChart);
  double topVolts = 1;
  // The top of the scale is at least 1 V, or else the highest reading rounded up to a whole volt:
  // 4.3 V gives 5 V.
  for (const LambdaPoint& p : data_.lambda)
    if (!p.gap && std::isfinite(p.volts)) topVolts = std::max(topVolts, std::ceil(p.volts));
  const double left = kMargin + kChartAxisWidth, width = kWidth - kChartAxisWidth, top = y_ + 4;
  ChartAxes(left, top, width, kChartHeight, topVolts);
  PlacedCurve curve;
  // A curve needs two points to draw a line, so a lone point between gaps is dropped.
  auto flush = [&] {
    if (curve.points.size() > 1) pages_.back().curves.push_back(curve);
    curve.points.clear();
  };
  for (const LambdaPoint& p : data_.lambda) {
    if (p.gap || !std::isfinite(p.volts) || !std::isfinite(p.seconds)) {
      flush();
      continue;
    }
    // Clamping keeps points inside the plot. y grows downward, so 0 V sits at the bottom, and 30 s
    // of a 60 s span lands halfway across.
    const double s = std::clamp(p.seconds, 0.0, data_.lambdaSeconds);
    const double v = std::clamp(p.volts, 0.0, topVolts);
    curve.points.emplace_back(left + width * s / data_.lambdaSeconds, top + kChartHeight * (1 - v / topVolts));
  }
  flush();
  y_ = top + kChartHeight + labels + kSectionGap;
}

void ReportLayout::ChartAxes(double left, double top, double width, double height, double topVolts) {
  auto& lines = pages_.back().lines;
  const double bottom = top + height;
  // Five lines mark quarters of the scale, the bottom one darker as the axis; with topVolts 5 they
  // are labelled 5, 3.75, 2.5, 1.25 and 0 V.
  for (int i = 0; i <= 4; ++i) {
    const double y = top + height * i / 4;
    lines.push_back({left, y, left + width, y, i == 4 ? 0.8 : 0.3, i == 4 ? 0 : 0.75});
    const std::string volts = VoltsText(topVolts * (4 - i) / 4);
    const LayoutPtr label = Text(volts, Font::Small, kChartAxisWidth - 4, 1, PANGO_ALIGN_RIGHT);
    Place(label, left - kChartAxisWidth, y - HeightOf(label) / 2);
  }
  const int steps = 6;
  for (int i = 0; i <= steps; ++i) {
    const double x = left + width * i / steps;
    lines.push_back({x, top, x, bottom, i == 0 ? 0.8 : 0.3, i == 0 ? 0 : 0.75});
    // Times count back to the end of the span: with 60 s the labels read -60 s, -50 s and so on to
    // 0 s.
    const double seconds = data_.lambdaSeconds * i / steps - data_.lambdaSeconds;
    // The end labels stay within the axis: clear of the voltages and of the margin.
    const PangoAlignment align = i == 0 ? PANGO_ALIGN_LEFT : i == steps ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_CENTER;
    // Each label box is 40 points wide: it starts at the first line, ends at the last, and is
    // centred on the others.
    const double labelX = i == 0 ? x : i == steps ? x - 40 : x - 20;
    const LayoutPtr label = Text(std::to_string(static_cast<int>(std::lround(seconds))) + " " + data_.labels.seconds,
                                 Font::Small, 40, 1, align);
    Place(label, labelX, bottom + 2);
  }
}

// At the foot of the last page, on a page of its own only when the first is full.
void ReportLayout::Signature() {
  // A new page is opened only when content has reached the signature room and the page limit
  // allows; at kMaxPages, Limit has kept that room free for blocks checked by Room.
  if (y_ > kBottom - kSignatureHeight && pages_.size() < kMaxPages) NewPage();
  const double lineY = kBottom - 12;
  pages_.back().lines.push_back({kMargin + kWidth * 0.55, lineY, kMargin + kWidth, lineY, 0.6, 0});
  const LayoutPtr label = Text(data_.labels.signature, Font::Small, kWidth * 0.45, 1, PANGO_ALIGN_CENTER);
  Place(label, kMargin + kWidth * 0.55, lineY + 2);
  const LayoutPtr date = Text(data_.labels.date, Font::Small, kWidth * 0.3, 1, PANGO_ALIGN_CENTER);
  pages_.back().lines.push_back({kMargin, lineY, kMargin + kWidth * 0.3, lineY, 0.6, 0});
  Place(date, kMargin, lineY + 2);
}

void ReportLayout::Footers() {
  // The total is counted after every page exists, so each footer shows the true page count.
  const std::string count = std::to_string(pages_.size());
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    const LayoutPtr footer =
        Text(FillPlaceholders(data_.labels.page, {std::to_string(i + 1), count}), Font::Small, kWidth, 1, PANGO_ALIGN_CENTER);
    // The footer's bottom meets the bottom margin, in the strip below kBottom, with a rule 3
    // points above it.
    const double y = kPageHeight - kMargin - HeightOf(footer);
    pages_[i].lines.push_back({kMargin, y - 3, kMargin + kWidth, y - 3, 0.4, 0.6});
    pages_[i].texts.push_back({footer, kMargin, y});
  }
}

}  // namespace vzt
