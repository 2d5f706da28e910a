#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vzt::test {

// The text of a PDF as poppler's pdftotext reads it, in reading order.
std::string PdfText(const std::filesystem::path& pdf);

// A word as pdftotext places it, in points from the page's top left corner.
struct PdfWord {
  int page = 0;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::string text;
};
std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf);

// Words joined by single blanks: the text's words, whatever breaks the layout put between.
std::string Squeezed(const std::string& text);

}  // namespace vzt::test
