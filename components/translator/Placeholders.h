#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vzt {

// %1..%9 of an interface text replaced by the arguments in one pass, so that an argument
// holding "%2" (a file name, a typed text) stays as it is; a placeholder with no argument
// stays too.
std::string FillPlaceholders(const std::string& text, const std::vector<std::string_view>& args);

}  // namespace vzt
