#pragma once

#include <string>
#include <string_view>

namespace vzt::fuzz {

// A private temporary folder for targets whose reader works on files; made on first use and
// removed when the process ends.
const std::string& ScratchFolder();

// Replaces the file with exactly these bytes; aborts when it cannot (the target could not
// test anything).
void WriteWholeFile(const std::string& path, std::string_view content);
std::string ReadWholeFileOrAbort(const std::string& path);

}  // namespace vzt::fuzz
