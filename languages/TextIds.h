#pragma once

namespace vzt {

// Every interface text the program reads from the language library, by name; the list is
// languages/TextIds.def. Every language of the library must hold a text for each id; the
// build refuses a language file that lacks one.
enum class TextId : int {
#define VZT_TEXT(id, name) name = id,
#include "languages/TextIds.def"
#undef VZT_TEXT
};

// The id's number in the language library.
constexpr int Id(TextId id) { return static_cast<int>(id); }

// Every id, in the list's order.
inline constexpr int kProgramTextIds[] = {
#define VZT_TEXT(id, name) id,
#include "languages/TextIds.def"
#undef VZT_TEXT
};

constexpr bool IsProgramTextId(int id) {
  for (int p : kProgramTextIds)
    if (p == id) return true;
  return false;
}

constexpr int HighestProgramTextId() {
  int highest = 0;
  for (int p : kProgramTextIds) highest = p > highest ? p : highest;
  return highest;
}

}  // namespace vzt
