#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vzt {

class TTranslator;

// The caption the configuration window gives a parameter, in the translator's language;
// the parameter's own name for those the window shows under no caption of their own.
std::u16string ParameterCaption(TTranslator* translator, std::string_view parameter);

// The text id of that caption; nothing for a parameter the window shows under no caption.
std::optional<int> ParameterCaptionId(std::string_view parameter);

}  // namespace vzt
