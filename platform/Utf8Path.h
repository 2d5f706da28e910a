#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vzt {

// File names are UTF-8 inside the program. A path made from a plain string takes it in the
// system's narrow code page on Windows, so José's folder would become JosÃ©'s, and a name
// outside that code page throws: paths are made from, and turned back into, UTF-8 through
// these, which never throw.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace vzt
