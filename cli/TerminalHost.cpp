#include "cli/TerminalHost.h"

#include "datamodule/ParameterWords.h"

namespace vzt {

std::string ToUtf8(std::u16string_view text) { return Utf8(text); }

namespace {

// The wait window as a progress line on the terminal. The data module counts up to the
// last item, never to 100; a window that closes after reaching the last tenth with no
// message on the way closes a finished operation, and says so with 100%.
class ProgressLine final : public WaitWindow {
 public:
  ProgressLine(ProgressOutput& output, const int& messages)
      : output_(output), messages_(messages), messages_at_open_(messages) {
    output_.Begin();
  }
  ~ProgressLine() override {
    if (Finished()) SetProgress(100, true);
    output_.EndLine();
  }
  void SetCaption(const std::u16string& caption) override { caption_ = ToUtf8(caption); }
  void SetMessage(const std::u16string& message) override { message_ = ToUtf8(message); }
  void StartAnimation() override {}
  void Show() override { shown_ = true; }
  bool IsVisible() const override { return shown_; }

 protected:
  void ShowProgress(int position, const std::u16string& line) override {
    shown_progress_ = true;
    // The message says what goes on; the caption only names the window it would be shown in.
    output_.Show(position, (message_.empty() ? caption_ : message_) + " " + ToUtf8(line));
  }

 private:
  static constexpr int kLastTenth = 90;
  bool Finished() const {
    return shown_ && shown_progress_ && messages_ == messages_at_open_ && Position() >= kLastTenth &&
           Position() < 100;
  }

  ProgressOutput& output_;
  const int& messages_;
  const int messages_at_open_;
  bool shown_progress_ = false;
  bool shown_ = false;
  std::string caption_, message_;
};

}  // namespace

MessageResult TerminalHost::ShowMessageBox(MessageOwner, const std::u16string& text,
                                           const std::u16string& caption, MessageIcon icon,
                                           MessageButtons buttons) {
  ++messages_;
  progress_.EndLine();
  const char* kind = icon == MessageIcon::Error     ? "error"
                     : icon == MessageIcon::Warning ? "warning"
                                                    : "note";
  std::fprintf(out_, "%s: %s: %s\n", kind, ToUtf8(caption).c_str(), ToUtf8(text).c_str());
  // Nobody answers a question here: the careful answer.
  return buttons == MessageButtons::YesNo ? MessageResult::No : MessageResult::Ok;
}

std::unique_ptr<WaitWindow> TerminalHost::CreateWaitWindow() {
  return std::make_unique<ProgressLine>(progress_, messages_);
}

}  // namespace vzt
