#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "report/ReportData.h"

namespace vzt {

struct ReportPage;

// A page drawn for a printer: 32-bit pixels, 0xAARRGGBB in native byte order, rows of
// `stride` bytes, white where nothing is drawn.
struct ReportImage {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> pixels;
};

// The report laid out once, then written as a PDF or drawn page by page for printing: one
// renderer for the windows and the command-line tool.
class ReportDocument {
 public:
  explicit ReportDocument(const ReportData& data);
  ~ReportDocument();
  ReportDocument(const ReportDocument&) = delete;
  ReportDocument& operator=(const ReportDocument&) = delete;

  int PageCount() const;
  // The PDF in memory; empty with `error` set when it could not be made.
  std::string Pdf(std::string& error) const;
  // Writes the PDF whole or not at all: a failure leaves no file and any old one as it was.
  bool WritePdf(const std::filesystem::path& file, std::string& error) const;
  // One page (from 0) at the printer's resolution; an empty image for a page it lacks or a
  // resolution it cannot draw.
  ReportImage RenderPage(int page, double dotsPerInch) const;

 private:
  std::string title_;
  std::vector<ReportPage> pages_;
};

}  // namespace vzt
