#pragma once

#include <string_view>

namespace vzt {

// The English text of an interface text id, as languages/english.txt has it (UTF-8, line
// breaks as they are): the texts to fall back on without a language library. Empty for an
// id the file lacks.
std::string_view EnglishTextOf(int id);

}  // namespace vzt
