#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace vzt {

// The entries of an enumerated parameter's list by their text ids: the parameter's user
// value n is entry n, the text with id first + n.
struct ChoiceTexts {
  int first;
  int count;
};

// A bit of a flag byte that the configuration window shows as a check box, and the text id
// of the box's caption. The mask is in the parameter's user value.
struct FlagBitText {
  int mask;
  int textId;
};

// The lists and check boxes of the configuration window, by the parameter each is bound to:
// the window's texts and every place that shows a value in words read them from here.
std::optional<ChoiceTexts> ChoicesOf(std::string_view parameter);
std::span<const FlagBitText> FlagBitsOf(std::string_view parameter);
// The caption's text id of the check box showing that bit, when there is one.
std::optional<int> FlagBitTextId(std::string_view parameter, int mask);

}  // namespace vzt
