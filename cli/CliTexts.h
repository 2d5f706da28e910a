#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "languages/TextIds.h"

namespace vzt {

class TTranslator;

// The tool's own messages and help: interface texts like the windows' (languages/TextIds.def);
// %1, %2... in a text are filled in order.
using CliText = TextId;

inline constexpr CliText kFirstCliText = CliText::BeyondLimits;
inline constexpr CliText kLastCliText = CliText::JobOfLoadedFile;

// A message and what fills its placeholders, for code that says what went wrong before the
// language is known.
struct CliMessage {
  CliText id = CliText::NoCommand;
  std::vector<std::string> args;
};

// The text the program falls back on: English, as in the English language file.
std::string_view EnglishText(CliText id);

// The tool's texts in the translator's language. Without a translator, or for a text its
// library lacks, the English text: a message is never empty.
class CliTexts {
 public:
  explicit CliTexts(TTranslator* translator = nullptr) : translator_(translator) {}

  std::string Get(CliText id, std::initializer_list<std::string_view> args = {}) const;
  std::string Get(const CliMessage& message) const;

 private:
  std::string Template(CliText id) const;

  TTranslator* translator_;
};

// Lines on stderr. The leading "error: " and "warning: " stay English whatever the
// language: scripts look for them.
void PrintError(const std::string& sentence);
void PrintWarning(const std::string& sentence);
// A message that is neither: progress of a command, a count, a result.
void PrintMessage(const std::string& sentence);

}  // namespace vzt
