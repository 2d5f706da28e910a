#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace vzt {

class TTranslator;

// A text of the language library as UTF-8.
std::string Utf8(std::u16string_view text);

// An enumerated parameter's value with its entry in the interface language: "1 (Accelerazione)".
// Empty when the parameter has no list or the value is none of its entries.
std::string ChoiceWords(TTranslator* translator, std::string_view parameter, double user);
// The same for a value as a file or the tool shows it; the text itself when it names no entry.
std::string ChoiceWordsOfText(TTranslator* translator, std::string_view parameter, const std::string& text);

// The bits of a flag byte that differ between two values, each by its check box's caption
// (or "bit n" where the window has none) and its state on each side; empty for a parameter
// the window shows by no check box:
// {"Cut-Off: on, Economy Driving: off", "Cut-Off: off, Economy Driving: on"}.
std::pair<std::string, std::string> FlagChangeWords(TTranslator* translator, std::string_view parameter,
                                                    int bitsA, int bitsB);
// The captioned bits of a flag byte that are set, after its number: "13 (Enable Full Throttle,
// Set Fixed Default)". Empty when the parameter shows no check box.
std::string FlagWords(TTranslator* translator, std::string_view parameter, int bits);

// The entry of an enumerated parameter whose text is `text`, in any case and any of the
// library's languages.
std::optional<int> ChoiceByText(TTranslator* translator, std::string_view parameter, std::string_view text);
// Whether the parameter has a list and `value` is one of its entries.
bool IsChoiceParameter(std::string_view parameter);
bool IsOfferedChoice(std::string_view parameter, double value);

// The controller by its identification record: kind, identification pair and serial number.
std::string ControllerDescription(TTranslator* translator, std::span<const unsigned char> record);

}  // namespace vzt
