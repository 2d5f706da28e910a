#include "cli/ProgressOutput.h"

#include "platform/Console.h"

namespace vzt {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string FitToWidth(const std::string& text, int width) {
  int characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuationByte(text[i])) continue;
    if (characters++ == width) return text.substr(0, i);
  }
  return text;
}

ProgressOutput::Mode ProgressOutput::ModeFor(std::FILE* out, bool quiet) {
  if (quiet) return Mode::Quiet;
  return IsTerminal(out) ? Mode::Terminal : Mode::Lines;
}

void ProgressOutput::Begin() {
  last_tenth_ = -1;
  last_text_.clear();
}

void ProgressOutput::Show(int position, const std::string& text) {
  switch (mode_) {
    case Mode::Quiet:
      return;
    case Mode::Terminal:
      if (text != last_text_) Redraw(text);
      return;
    case Mode::Lines:
      // A log reads forward: a position that goes back (a step of the work starting its
      // count again) adds no line.
      if (position / 10 <= last_tenth_) return;
      last_tenth_ = position / 10;
      std::fprintf(out_, "%s\n", text.c_str());
      std::fflush(out_);
      return;
  }
}

// A line longer than the terminal would wrap, and the carriage return would then redraw
// only its last row: it is cut to one column less than the width.
void ProgressOutput::Redraw(const std::string& text) {
  last_text_ = text;
  const int columns = TerminalColumns(out_);
  const std::string shown = columns > 1 ? FitToWidth(text, columns - 1) : text;
  std::fprintf(out_, "\r%s\033[K", shown.c_str());
  std::fflush(out_);
  line_open_ = true;
}

void ProgressOutput::EndLine() {
  if (!line_open_) return;
  std::fputc('\n', out_);
  std::fflush(out_);
  line_open_ = false;
  last_text_.clear();
}

}  // namespace vzt
