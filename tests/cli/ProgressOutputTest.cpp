// Progress on a pipe and on a terminal, and messages that follow an open progress line.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SplitRun.h"
#include "cli/ProgressOutput.h"
#include "cli/TerminalHost.h"

using namespace vzt;

namespace {

// What is written to a FILE, read from the other end of a pipe or a pseudo-terminal.
class Sink {
 public:
  explicit Sink(test::ErrorSink kind, int columns = 80) {
    int write_fd = -1;
    if (kind == test::ErrorSink::Pipe) {
      int fds[2];
      ok_ = ::pipe2(fds, O_CLOEXEC) == 0;
      read_fd_ = fds[0];
      write_fd = fds[1];
    } else {
      ok_ = test::OpenTerminal(read_fd_, write_fd, columns);
    }
    if (ok_) file_ = ::fdopen(write_fd, "w");
  }
  ~Sink() {
    if (file_) std::fclose(file_);
    if (read_fd_ >= 0) ::close(read_fd_);
  }
  bool Ok() const { return ok_ && file_; }
  std::FILE* File() const { return file_; }
  // Everything written so far.
  std::string Text() {
    std::fflush(file_);
    std::string text;
    char buffer[4096];
    pollfd p{read_fd_, POLLIN, 0};
    while (::poll(&p, 1, 50) > 0) {
      const ssize_t n = ::read(read_fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

 private:
  bool ok_ = false;
  int read_fd_ = -1;
  std::FILE* file_ = nullptr;
};

TEST(ProgressOutputTest, ModeFollowsWhereTheOutputGoes) {
  Sink pipe(test::ErrorSink::Pipe), terminal(test::ErrorSink::Terminal);
  ASSERT_TRUE(pipe.Ok() && terminal.Ok());
  EXPECT_EQ(ProgressOutput::ModeFor(pipe.File(), false), ProgressOutput::Mode::Lines);
  EXPECT_EQ(ProgressOutput::ModeFor(terminal.File(), false), ProgressOutput::Mode::Terminal);
  EXPECT_EQ(ProgressOutput::ModeFor(pipe.File(), true), ProgressOutput::Mode::Quiet);
  EXPECT_EQ(ProgressOutput::ModeFor(terminal.File(), true), ProgressOutput::Mode::Quiet);
}

// Off a terminal, a line each time the position enters a later tenth of the way: never two
// lines for one tenth, none lost when the position jumps past a multiple of ten, and none
// when it goes back (a log that read 0, 10, 0 % would look like a failure).
TEST(ProgressOutputTest, OffATerminalALinePerTenthAtMost) {
  struct Case {
    std::vector<int> positions;
    std::string lines;
  };
  const Case cases[] = {
      {{0, 3, 9, 10, 15, 19, 20}, "0\n10\n20\n"},
      {{5, 14, 27, 33, 48, 52, 69, 71, 86, 99, 100}, "5\n14\n27\n33\n48\n52\n69\n71\n86\n99\n100\n"},
      {{70, 70, 70}, "70\n"},
      {{0, 10, 0, 10, 20}, "0\n10\n20\n"},  // a step that starts its count again
      {{250, 4}, "250\n"},                  // the byte position wrapped
  };
  for (const Case& c : cases) {
    Sink pipe(test::ErrorSink::Pipe);
    ASSERT_TRUE(pipe.Ok());
    ProgressOutput output(pipe.File(), ProgressOutput::Mode::Lines);
    output.Begin();
    for (int p : c.positions) output.Show(p, std::to_string(p));
    output.EndLine();
    EXPECT_EQ(pipe.Text(), c.lines) << c.lines;
  }
}

TEST(ProgressOutputTest, EachOperationCountsItsTenthsAfresh) {
  Sink pipe(test::ErrorSink::Pipe);
  ASSERT_TRUE(pipe.Ok());
  ProgressOutput output(pipe.File(), ProgressOutput::Mode::Lines);
  output.Begin();
  output.Show(90, "connect 90");
  output.Begin();
  output.Show(95, "save 95");
  EXPECT_EQ(pipe.Text(), "connect 90\nsave 95\n");
}

TEST(ProgressOutputTest, OnATerminalOneLineRedrawnInPlace) {
  Sink terminal(test::ErrorSink::Terminal);
  ASSERT_TRUE(terminal.Ok());
  ProgressOutput output(terminal.File(), ProgressOutput::Mode::Terminal);
  output.Begin();
  output.Show(1, "1% a");
  output.Show(2, "2% a");
  output.Show(2, "2% a");  // nothing new: not drawn again
  output.Show(3, "3% a");
  output.EndLine();
  output.EndLine();  // no line open: nothing
  EXPECT_EQ(terminal.Text(), "\r1% a\033[K\r2% a\033[K\r3% a\033[K\n");
}

// A line wider than the terminal would wrap, and the carriage return would redraw only its
// last row: it is cut to the width less one, whole characters only.
TEST(ProgressOutputTest, OnATerminalTheLineFitsItsWidth) {
  Sink terminal(test::ErrorSink::Terminal, 10);
  ASSERT_TRUE(terminal.Ok());
  ProgressOutput output(terminal.File(), ProgressOutput::Mode::Terminal);
  output.Show(50, "Łączenie... 50% ukończono");
  output.Show(60, "short");
  EXPECT_EQ(terminal.Text(), "\rŁączenie.\033[K\rshort\033[K");
}

TEST(ProgressOutputTest, FitToWidthCountsCharactersNotBytes) {
  struct Case {
    const char* text;
    int width;
    const char* fitted;
  };
  const Case cases[] = {
      {"abcdef", 3, "abc"}, {"abc", 3, "abc"},   {"abc", 10, "abc"}, {"°C°C", 3, "°C°"},
      {"", 5, ""},          {"ąę", 1, "ą"},      {"abc", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FitToWidth(c.text, c.width), c.fitted) << c.text;
}

TEST(ProgressOutputTest, QuietShowsNothing) {
  for (test::ErrorSink kind : {test::ErrorSink::Pipe, test::ErrorSink::Terminal}) {
    Sink sink(kind);
    ASSERT_TRUE(sink.Ok());
    ProgressOutput output(sink.File(), ProgressOutput::Mode::Quiet);
    output.Begin();
    for (int p = 0; p <= 100; p += 5) output.Show(p, "x");
    output.EndLine();
    EXPECT_EQ(sink.Text(), "");
  }
}

// The wait window of the data module as the terminal shows it: a message that comes while
// the line is open starts a line of its own, and the window ends its line when it closes.
TEST(ProgressOutputTest, MessagesStartALineOfTheirOwn) {
  Sink terminal(test::ErrorSink::Terminal);
  ASSERT_TRUE(terminal.Ok());
  TerminalHost host(terminal.File());
  Host& asHost = host;
  {
    auto window = asHost.CreateWaitWindow();
    window->SetCaption(u"Salvataggio");
    window->SetMessage(u"File");
    window->SetCompletedText(u"completato");
    window->SetProgress(40, true);
    asHost.ShowMessageBox(MessageOwner::Application, u"Disco pieno", u"Errore", MessageIcon::Error);
    window->SetProgress(50, true);
  }
  EXPECT_EQ(terminal.Text(),
            "\rFile 40% completato\033[K\nerror: Errore: Disco pieno\n"
            "\rFile 50% completato\033[K\n");
}

// An operation that ran to its last item with nothing to say ends at 100%; one that stopped
// early or told of a fault ends where it stopped. Each line says the message, not the caption
// of the window that would show it.
TEST(ProgressOutputTest, AFinishedOperationEndsAtOneHundred) {
  struct Case {
    const char* what;
    std::vector<int> positions;
    bool message;  // a message box before the last position
    const char* lines;
  };
  const Case cases[] = {
      {"ran to the last item", {0, 50, 98}, false, "M 0% ok\nM 50% ok\nM 98% ok\nM 100% ok\n"},
      {"stopped half way", {0, 50}, false, "M 0% ok\nM 50% ok\n"},
      {"a fault told at the end", {0, 98}, true, "M 0% ok\nerror: E: x\nM 98% ok\n"},
      {"never counted", {}, false, ""},
  };
  for (const Case& c : cases) {
    Sink pipe(test::ErrorSink::Pipe);
    ASSERT_TRUE(pipe.Ok());
    TerminalHost host(pipe.File());
    Host& asHost = host;
    {
      auto window = asHost.CreateWaitWindow();
      window->SetCaption(u"C");
      window->SetMessage(u"M");
      window->SetCompletedText(u"ok");
      window->Show();
      for (std::size_t i = 0; i < c.positions.size(); ++i) {
        if (c.message && i + 1 == c.positions.size())
          asHost.ShowMessageBox(MessageOwner::Application, u"x", u"E", MessageIcon::Error);
        window->SetProgress(c.positions[i], true);
      }
    }
    EXPECT_EQ(pipe.Text(), c.lines) << c.what;
  }
}

}  // namespace
