#pragma once

#include <span>
#include <string_view>

namespace vzt {

// One value of the live panel as the configuration window shows it: the live item, the
// caption its label carries in the window's resource (the language's text replaces it in
// the windows), and its display format ("###0 RPM": digits and unit, empty for the raw
// value). The windows and the command-line tool's `live` read the same rows.
struct LiveValue {
  const char* item;
  const char* caption;
  const char* format;
};

// In the panel's order: left column top to bottom, then the middle, then the right.
std::span<const LiveValue> LivePanelValues();

// The row of a live item; null for an item the panel does not show.
const LiveValue* FindLiveValue(std::string_view item);

}  // namespace vzt
