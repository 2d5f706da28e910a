#include "platform/Utf8Path.h"

#include "platform/WinText.h"

namespace vzt {

// Through the program's own conversion, which never throws: a malformed sequence becomes
// U+FFFD instead of ending the program.
std::filesystem::path PathFromUtf8(std::string_view text) { return std::filesystem::path(WideFromUtf8(text)); }

std::string Utf8FromPath(const std::filesystem::path& path) { return Utf8FromWide(path.native()); }

}  // namespace vzt
