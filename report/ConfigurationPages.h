#pragma once

#include <span>

namespace vzt {

// When the configuration window shows a field: always, while a bit of a flag byte is set,
// or by the changeover mode (byte 223 is the changeover speed or the priming-shot time).
enum class ShownWhen { Always, FlagSet, ChangeoverBySpeed, PrimingShot };

// A field of a configuration page: a parameter's box under its caption, or one bit of a
// flag byte as a check box (mask nonzero; its caption is the bit's).
struct PageField {
  const char* parameter;
  int captionId;  // unused for a check box
  int mask = 0;
  ShownWhen shown = ShownWhen::Always;
  const char* flag = nullptr;  // ShownWhen::FlagSet: this byte's bit `flagMask`
  int flagMask = 0;
};

struct ConfigurationPage {
  int titleId;
  std::span<const PageField> fields;
};

// The configuration window's pages in the window's order, each with the fields a user can
// see on it, top to bottom.
std::span<const ConfigurationPage> ConfigurationPages();

}  // namespace vzt
