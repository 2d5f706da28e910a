#pragma once

#include <string>

namespace vzt {

// Whether path (UTF-8) still names the file open as descriptor fd: false once the file or
// its folder was removed or replaced under the program.
bool PathNamesOpenFile(int fd, const std::string& path);

}  // namespace vzt
