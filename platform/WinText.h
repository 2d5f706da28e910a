#pragma once

// Windows only: the program's texts are UTF-8, the system's wide calls take UTF-16.

#include <string>
#include <string_view>

namespace vzt {

// UTF-8 to UTF-16; malformed sequences become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The system's message for an error code, in UTF-8, without the trailing line break.
std::string SystemErrorText(unsigned long error);

}  // namespace vzt
