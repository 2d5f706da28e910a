/*
 * Test helpers built on poppler's pdftotext, run through a shell pipe. PdfText returns the plain
 * text. PdfWords runs it with -bbox and parses each word's box and page from the HTML it prints.
 * Squeezed collapses whitespace so text can be compared regardless of layout breaks.
 */
#include "report/PdfText.h"

#include <cstdio>
#include <regex>
#include <sstream>

namespace vzt::test {

namespace {

std::string Output(const std::string& command) {
  std::string out;
  // Reads the command's standard output. If popen fails, the result is an empty string.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

}  // namespace

std::string PdfText(const std::filesystem::path& pdf) {
  // The path is wrapped in single quotes for the shell, and "-" sends the text to standard output.
  return Output("pdftotext -enc UTF-8 '" + pdf.string() + "' -");
}

std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf) {
  const std::string html = Output("pdftotext -enc UTF-8 -bbox '" + pdf.string() + "' -");
  std::vector<PdfWord> words;
  int page = 0;
  std::istringstream lines(html);
  // Captures the four coordinates and the word's text on a line. Each "<page " line raises the
  // page count, so words on the first page get page 1.
  const std::regex word(R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*)</word>)re");
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos) ++page;
    std::smatch m;
    if (std::regex_search(line, m, word))
      words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
  }
  return words;
}

std::string Squeezed(const std::string& text) {
  std::istringstream in(text);
  std::string out, word;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

}  // namespace vzt::test
