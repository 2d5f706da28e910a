#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "datamodule/Host.h"

namespace vzt::soak {

// A user interface nobody looks at: it answers message boxes with OK and only counts them,
// keeping the last text, so that a long run does not pile them up.
class SoakHost final : public Host {
 public:
  MessageResult ShowMessageBox(MessageOwner, const std::u16string& text, const std::u16string&,
                               MessageIcon, MessageButtons) override;
  std::unique_ptr<WaitWindow> CreateWaitWindow() override;
  void SetBusyCursor(bool) override {}
  void UpdateOptionalFields() override {}
  void UpdateChangeoverFields() override {}
  void SetLamp(LampGroup, int, int) override {}
  void SetDefaultPositionColour(std::uint32_t) override {}

  std::uint64_t Messages() const { return messages_; }
  const std::u16string& LastMessage() const { return last_; }

 private:
  std::uint64_t messages_ = 0;
  std::u16string last_;
};

}  // namespace vzt::soak
