/*
 * Lays a ReportData out once with ReportLayout and keeps the pages it returns. PaintReportPage
 * then draws those pages onto one of two cairo surfaces. One is a PDF surface streamed into
 * memory; the other is an ARGB32 image surface, one per rendered page. WritePdf builds the bytes
 * with Pdf and hands them to a ReplacingFile.
 */
#include "report/ReportDocument.h"

#include <cairo-pdf.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "configfile/ReplacingFile.h"
#include "report/ReportLayout.h"
#include "report/ReportPage.h"

namespace vzt {

namespace {

// A4 at 1200 dpi is about 14000 pixels high; beyond that a printer asks for too much.
constexpr double kMaxDotsPerInch = 1200;

// cairo's write callback: the closure is the std::string given in Pdf, and each chunk is appended
// in the order cairo writes it.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// fontconfig keeps its configuration for the life of the process; the leak checker of the
// sanitizer builds is told so rather than report it at exit.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

ReportDocument::ReportDocument(const ReportData& data) : title_(data.labels.title) {
  ReportLayout layout(data);
  pages_ = layout.Pages();
}

ReportDocument::~ReportDocument() = default;

int ReportDocument::PageCount() const { return static_cast<int>(pages_.size()); }

std::string ReportDocument::Pdf(std::string& error) const {
  std::string bytes;
  // The page size is in points, which is cairo's unit for PDF surfaces.
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, kPageWidth, kPageHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title_.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "vzt905");
  cairo_t* cr = cairo_create(surface);
  for (const ReportPage& page : pages_) {
    PaintReportPage(cr, page);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing writes the last bytes through AppendBytes; an error from any drawing step shows in
  // the status read after it.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return {};
  }
  error.clear();
  return bytes;
}

bool ReportDocument::WritePdf(const std::filesystem::path& file, std::string& error) const {
  const std::string bytes = Pdf(error);
  // Pdf returns empty bytes on failure, with the error already set.
  if (bytes.empty()) return false;
  ReplacingFile out(file);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (!out.Open() || !out.Write({data, bytes.size()}) || !out.Commit()) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

ReportImage ReportDocument::RenderPage(int page, double dotsPerInch) const {
  ReportImage image;
  // The negated test also rejects a NaN resolution.
  if (page < 0 || page >= PageCount() || !(dotsPerInch > 0 && dotsPerInch <= kMaxDotsPerInch)) return image;
  // Page units are points, 72 to the inch: at 144 dpi each point becomes two pixels.
  const double scale = dotsPerInch / 72;
  image.width = static_cast<int>(std::lround(kPageWidth * scale));
  image.height = static_cast<int>(std::lround(kPageHeight * scale));
  // cairo chooses the stride so that each row meets its alignment; the buffer must be sized by it,
  // not by the width times four.
  image.stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.width);
  // 0xFF in every byte is opaque white in ARGB32, which gives the blank background.
  image.pixels.assign(static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(image.height), 0xFF);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(image.pixels.data(), CAIRO_FORMAT_ARGB32,
                                                                 image.width, image.height, image.stride);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  PaintReportPage(cr, pages_[static_cast<std::size_t>(page)]);
  cairo_destroy(cr);
  // The flush puts every drawn pixel into the vector before the surface, which only borrows that
  // memory, is destroyed.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace vzt
