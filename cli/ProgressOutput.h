#pragma once

#include <cstdio>
#include <string>

namespace vzt {

// Where the progress of a long operation goes. On a terminal it is one line, redrawn in
// place; elsewhere (a pipe, a file, a log) a line each time the position enters a later
// tenth of the way; quiet, nothing.
class ProgressOutput {
 public:
  enum class Mode { Terminal, Lines, Quiet };

  ProgressOutput(std::FILE* out, Mode mode) : out_(out), mode_(mode) {}
  // Terminal when out is one, else Lines; Quiet when asked.
  static Mode ModeFor(std::FILE* out, bool quiet);

  // A new operation starts counting its tenths afresh.
  void Begin();
  void Show(int position, const std::string& text);
  // Ends a line left open on the terminal, so that what follows starts a line of its own.
  void EndLine();

  Mode GetMode() const { return mode_; }

 private:
  void Redraw(const std::string& text);

  std::FILE* out_;
  Mode mode_;
  bool line_open_ = false;
  int last_tenth_ = -1;
  std::string last_text_;
};

// The text cut to at most width characters (UTF-8 sequences count as one).
std::string FitToWidth(const std::string& text, int width);

}  // namespace vzt
