/*
 * Answers every message box with OK, keeping only a count and the last text, and hands out wait
 * windows that draw nothing and only remember being shown.
 */
#include "bench/soak/SoakHost.h"

namespace vzt::soak {

namespace {

class UnseenWaitWindow final : public WaitWindow {
 public:
  void SetCaption(const std::u16string&) override {}
  void SetMessage(const std::u16string&) override {}
  void StartAnimation() override {}
  void Show() override { shown_ = true; }
  // False until Show has been called.
  bool IsVisible() const override { return shown_; }

 protected:
  void ShowProgress(int, const std::u16string&) override {}

 private:
  bool shown_ = false;
};

}  // namespace

MessageResult SoakHost::ShowMessageBox(MessageOwner, const std::u16string& text,
                                       const std::u16string&, MessageIcon, MessageButtons) {
  ++messages_;
  last_ = text;
  return MessageResult::Ok;
}

std::unique_ptr<WaitWindow> SoakHost::CreateWaitWindow() {
  return std::make_unique<UnseenWaitWindow>();
}

}  // namespace vzt::soak
