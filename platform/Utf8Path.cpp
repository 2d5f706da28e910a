#include "platform/Utf8Path.h"

namespace vzt {

// The system's narrow names are the program's UTF-8 ones here.
std::filesystem::path PathFromUtf8(std::string_view text) { return std::filesystem::path(std::string(text)); }

std::string Utf8FromPath(const std::filesystem::path& path) { return path.string(); }

}  // namespace vzt
