// The renderer on its own: a report built from a fixture, read back with poppler's tools.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "report/PdfText.h"
#include "report/ReportDocument.h"

using namespace vzt;
using namespace vzt::test;
namespace fs = std::filesystem;

namespace {

// Builds the fixture every test starts from, with each section of the report filled, so a test
// clears or replaces only the part it checks.
ReportData Sample() {
  ReportData d;
  d.job = {"Mario Rossi", "AB123CD", "Fiat Punto 1.2", "Officina Gas Srl", "Changed the lambda probe."};
  d.controller = "kind 8, identification 36/24, serial 4711";
  d.port = "/dev/ttyUSB0";
  d.programVersion = "1.0.0";
  d.date = "2026-12-13 10:30";
  d.groups = {{"Vehicle Configuration", {{"Ignition Type", "0 (4 cylinders)", ""}, {"Changeover RPM", "2000 RPM", "0 to 3000 RPM"}}},
              {"Actuator", {{"Enable Full Throttle", "on", ""}}}};
  d.differencesHeading = "Differences from the restore point of 2026-12-13 10:00 UTC";
  d.differences = {{"Cut-Off RPM", "1500 RPM", "3000 RPM"}};
  // The 121 samples at half-second steps span 0 to 60, with values cycling from 0.0 to 0.9. The
  // insert at index 60 adds one sample whose third field is true, which no other sample sets.
  for (int i = 0; i <= 120; ++i) d.lambda.push_back({i * 0.5, (i % 10) / 10.0, false});
  d.lambda.insert(d.lambda.begin() + 60, {0, 0, true});
  return d;
}

// Each test gets a folder named after the process id. SetUp creates it and TearDown removes it
// with all it holds, so no written PDF outlives the test.
class ReportDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("vzt_report_" + std::to_string(getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Renders data and, if asked, passes on the page count the document computed. Every call writes
  // to the same file name, so a later call in one test replaces the earlier PDF. A failed write
  // becomes a test failure carrying the renderer's error, but the path is still returned.
  fs::path Written(const ReportData& data, int* pages = nullptr) {
    const fs::path file = folder / "report.pdf";
    const ReportDocument document(data);
    if (pages) *pages = document.PageCount();
    std::string error;
    EXPECT_TRUE(document.WritePdf(file, error)) << error;
    return file;
  }

  // Every word inside the page's margins: nothing typed runs off the paper.
  static void ExpectInsideMargins(const fs::path& pdf) {
    // An ASSERT in a void helper returns from the helper only. Without it, an empty word list
    // would pass every bound check below without testing anything.
    const auto words = PdfWords(pdf);
    ASSERT_FALSE(words.empty());
    for (const PdfWord& w : words) {
      // The bounds are in the coordinates PdfWords reports, where a larger y lies lower on the
      // page, as the ordering checks in RowsBeyondTheSecondPageAreCounted rely on.
      EXPECT_GE(w.xMin, 40) << w.text;
      EXPECT_LE(w.xMax, 555.5) << w.text;
      EXPECT_GE(w.yMin, 40) << w.text;
      EXPECT_LE(w.yMax, 802) << w.text;
      EXPECT_LE(w.page, 2) << w.text;
    }
  }

  // Where a word first appears on the first page, from the top.
  static double HeadingTop(const fs::path& pdf, const std::string& word) {
    for (const PdfWord& w : PdfWords(pdf))
      if (w.page == 1 && w.text == word) return w.yMin;
    // A word that never appears yields 1e9, so a "less than" check on the result also fails when
    // the heading is missing.
    return 1e9;
  }

  fs::path folder;
};

TEST_F(ReportDocumentTest, EverySectionIsPrinted) {
  const ReportData data = Sample();
  // The search runs on the Squeezed form of the extracted text, so phrases match in that
  // normalized form rather than as the text layer lays them out.
  const std::string text = Squeezed(PdfText(Written(data)));
  // The footer is matched without its total, so the test holds whether the sample fills one page
  // or two.
  const std::string expected[] = {"Service report", "Date: 2026-12-13 10:30", "Job", "Customer", "Mario Rossi",
                                  "Number plate", "AB123CD", "Fiat Punto 1.2", "Officina Gas Srl",
                                  "Changed the lambda probe.", "Controller", "kind 8, identification 36/24, serial 4711",
                                  "/dev/ttyUSB0", "Program version", "1.0.0", "Vehicle Configuration",
                                  "Ignition Type", "0 (4 cylinders)", "0 to 3000 RPM", "Actuator",
                                  "Enable Full Throttle", data.differencesHeading, "Cut-Off RPM", "1500 RPM",
                                  "3000 RPM", "Lambda sensor, last minute of the recording", "-60 s",
                                  "Installer's signature", "Page 1 of"};
  // Each missing phrase is reported on its own, naming the phrase.
  for (const std::string& e : expected) EXPECT_NE(text.find(e), std::string::npos) << e;
}

TEST_F(ReportDocumentTest, LeavesOutWhatItWasNotGiven) {
  ReportData data = Sample();
  // Clearing the samples and the heading must drop both sections. With them gone the sample fits
  // one page, which both PageCount and the footer's total confirm.
  data.lambda.clear();
  data.differencesHeading.clear();
  int pages = 0;
  const std::string text = PdfText(Written(data, &pages));
  EXPECT_EQ(text.find("Lambda sensor"), std::string::npos);
  EXPECT_EQ(text.find("Differences"), std::string::npos);
  EXPECT_EQ(pages, 1);
  EXPECT_NE(text.find("Page 1 of 1"), std::string::npos);
}

TEST_F(ReportDocumentTest, SaysThereIsNothingToListInsteadOfAnEmptyTable) {
  ReportData data = Sample();
  // With no rows but a note, the note takes the table's place. This test takes the absence of
  // "Before" as the sign that no table was drawn.
  data.differences.clear();
  data.differencesNote = "No differences: the controller holds what the restore point keeps.";
  const std::string text = Squeezed(PdfText(Written(data)));
  EXPECT_NE(text.find(data.differencesNote), std::string::npos);
  EXPECT_EQ(text.find("Before"), std::string::npos);
}

// Whatever an installer types: it is printed, wraps within the margins, and what finds no
// room ends in an ellipsis instead of running off the page.
TEST_F(ReportDocumentTest, TypedTextsAreNeverLostNorOverflow) {
  // The 400 numbered words overflow the notes' room, and only their start, "word0 word1 word2", is
  // required in the text.
  std::string longWords;
  for (int i = 0; i < 400; ++i) longWords += "word" + std::to_string(i) + " ";
  // Three hundred letters with no break point force a cut inside a word; ten of them are looked
  // for.
  const std::string unbroken(300, 'W');
  struct Case {
    const char* what;
    // A pointer to a JobDetails member lets one table of cases write into different fields through
    // data.job.*field.
    std::string JobDetails::*field;
    std::string typed;
    std::string printed;  // squeezed; empty: the typed text squeezed
  };
  // The tab-and-control literal is split after \x01 so that the hex escape does not swallow the C
  // and D that follow. The invalid-byte case expects each of the two bytes to become its own
  // three-byte UTF-8 form of the Unicode replacement character.
  const Case cases[] = {
      {"quotes and markup", &JobDetails::customer, "\"O'Brien\" <b>&amp;</b> 100%1", ""},
      {"line breaks of every kind", &JobDetails::notes, "Via Roma 1\nMilano\r\nItalia\rEU", "Via Roma 1 Milano Italia EU"},
      {"Chinese and Japanese", &JobDetails::customer, "张伟 李娜 東京", ""},
      {"Polish letters", &JobDetails::installer, "Zażółć gęślą jaźń", ""},
      {"Cyrillic and Greek", &JobDetails::vehicle, "Лада Нива Αθήνα", ""},
      {"tabs and control characters", &JobDetails::plate, "AB\t12\x01" "CD", "AB 12 CD"},
      {"bytes that are no UTF-8", &JobDetails::vehicle, "Golf \xff\xfe GTI", "Golf \xEF\xBF\xBD\xEF\xBF\xBD GTI"},
      {"notes far beyond their room", &JobDetails::notes, longWords, "word0 word1 word2"},
      {"a plate without a break", &JobDetails::plate, unbroken, "WWWWWWWWWW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh Sample, so one case's text cannot leak into the next.
    ReportData data = Sample();
    data.job.*c.field = c.typed;
    int pages = 0;
    const fs::path pdf = Written(data, &pages);
    const std::string text = PdfText(pdf);
    // An empty expected text stands for the typed text itself, squeezed the same way as the PDF's
    // text.
    const std::string printed = c.printed.empty() ? Squeezed(c.typed) : c.printed;
    EXPECT_NE(Squeezed(text).find(printed), std::string::npos) << text;
    // A cut text keeps its whole wording in the PDF's text layer; on paper it takes no more
    // than its lines, so the next section stays where it was.
    EXPECT_LT(HeadingTop(pdf, "Controller"), 240) << text;
    // The report stays within two pages even when the notes hold 400 words.
    EXPECT_LE(pages, 2);
    ExpectInsideMargins(pdf);
  }
}

// The differences of a whole configuration fill the second page; the rest are counted and
// the signature keeps its place.
TEST_F(ReportDocumentTest, RowsBeyondTheSecondPageAreCounted) {
  ReportData data = Sample();
  data.differences.clear();
  // 150 rows are more than the second page holds, so some must be left out and counted.
  for (int i = 0; i < 150; ++i) data.differences.push_back({"Parameter " + std::to_string(i), "1", "2"});
  int pages = 0;
  const fs::path pdf = Written(data, &pages);
  EXPECT_EQ(pages, 2);
  const std::string text = Squeezed(PdfText(pdf));
  const auto more = text.find(" more not shown");
  ASSERT_NE(more, std::string::npos);
  // The count is the word just before " more not shown". For example, in "...Parameter 99 1 2 51
  // more not shown", more sits at the space before "more". rfind from more-1 finds the space
  // before "51", and the substring between the two spaces is "51".
  const std::string count = text.substr(text.rfind(' ', more - 1) + 1, more - text.rfind(' ', more - 1) - 1);
  // A caption counts as shown only when a space follows it, so "Parameter 1" is not found inside
  // "Parameter 10".
  const int shown = static_cast<int>(std::count_if(data.differences.begin(), data.differences.end(), [&](const auto& d) {
    return text.find(d.caption + " ") != std::string::npos;
  }));
  // Shown rows plus the counted ones must make exactly 150, so no row is both hidden and
  // uncounted.
  EXPECT_EQ(shown + std::stoi(count), 150);
  ExpectInsideMargins(pdf);
  // Last rows, the count, the signature and the page number do not overlap.
  double lastRow = 0, note = 0, signature = 0, footer = 0;
  // Only page 2 is scanned. lastRow keeps the lowest edge of any "Parameter" word, while note,
  // signature and footer keep the last match of their word.
  for (const PdfWord& w : PdfWords(pdf)) {
    if (w.page != 2) continue;
    if (w.text == "Parameter") lastRow = std::max(lastRow, w.yMax);
    if (w.text == "shown") note = w.yMin;
    if (w.text == "signature") signature = w.yMin;
    if (w.text == "Page") footer = w.yMin;
  }
  EXPECT_LT(lastRow, note);
  EXPECT_LT(note, signature);
  // The signature must sit more than 8 units above the footer, not just above it.
  EXPECT_LT(signature + 8, footer);
}

TEST_F(ReportDocumentTest, DrawsPagesForAPrinterAtItsResolution) {
  const ReportDocument document(Sample());
  // At 150 DPI the first page comes out 1240 by 1754 pixels, about 8.27 by 11.69 inches, with
  // stride bytes per row.
  const ReportImage page = document.RenderPage(0, 150);
  EXPECT_EQ(page.width, 1240);
  EXPECT_EQ(page.height, 1754);
  ASSERT_EQ(page.pixels.size(), static_cast<std::size_t>(page.stride) * 1754);
  // More than 1000 bytes below 0x80 shows that something was drawn and the page was not left
  // blank.
  const auto dark = std::count_if(page.pixels.begin(), page.pixels.end(), [](std::uint8_t b) { return b < 0x80; });
  EXPECT_GT(dark, 1000);
  struct Bad {
    int page;
    double dpi;
  };
  // Each of these gives an image with no pixels: a page that is negative or equal to PageCount, or
  // a DPI that is zero, negative or huge.
  for (const Bad& bad : {Bad{-1, 150}, Bad{document.PageCount(), 150}, Bad{0, 0}, Bad{0, -3}, Bad{0, 1e9}})
    EXPECT_TRUE(document.RenderPage(bad.page, bad.dpi).pixels.empty()) << bad.page << " " << bad.dpi;
}

TEST_F(ReportDocumentTest, AFailedWriteLeavesNoFileAndTheOldOneAsItWas) {
  const ReportDocument document(Sample());
  std::string error;
  // The parent folder does not exist, so the write must fail and leave an error text.
  EXPECT_FALSE(document.WritePdf(folder / "missing" / "report.pdf", error));
  EXPECT_FALSE(error.empty());
  // A folder where the file should go cannot be replaced by it.
  fs::create_directories(folder / "taken.pdf" / "inside");
  EXPECT_FALSE(document.WritePdf(folder / "taken.pdf", error));
  // The directory that stood in the way survives the failed write, together with its content.
  EXPECT_TRUE(fs::is_directory(folder / "taken.pdf" / "inside"));
  std::size_t entries = 0;
  // After both failures the folder holds only taken.pdf, so neither write left a partial or
  // temporary file behind.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
