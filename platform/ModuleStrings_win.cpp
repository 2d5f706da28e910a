#include "platform/StringResources.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/Library.h"

namespace vzt {

namespace {

HMODULE Module(const Library& module) { return static_cast<HMODULE>(module.Handle()); }

// The system keeps string ids in blocks of 16; id 0, the first language's name, is in block 1.
constexpr WORD kFirstStringBlock = 1;

}  // namespace

std::string CheckModuleStrings(const Library& module) {
  if (!module.IsLoaded()) return "the library is not loaded";
  if (!FindResourceW(Module(module), MAKEINTRESOURCEW(kFirstStringBlock), MAKEINTRESOURCEW(6)))
    return "the library has no string table";
  return {};
}

// The system's loader, which (unlike ours) returns a pointer instead for a buffer size of 0.
int LoadWideString(const Library& module, unsigned id, char16_t* buffer, int buffer_max) {
  if (!module.IsLoaded() || !buffer || buffer_max < 1 || id > kMaxStringId) return 0;
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  const int length = LoadStringW(Module(module), id, reinterpret_cast<wchar_t*>(buffer), buffer_max);
  if (length <= 0) buffer[0] = u'\0';
  return length < 0 ? 0 : length;
}

// The wide text seen through a one-string table, so that it is cut to UTF-8 exactly as
// the table loader cuts it.
int LoadNarrowString(const Library& module, unsigned id, char* buffer, int buffer_max) {
  if (!buffer || buffer_max < 1) return 0;
  std::u16string wide(kMaxStringLength + 1, u'\0');
  const int length = LoadWideString(module, id, wide.data(), static_cast<int>(wide.size()));
  const VztStringEntry entry{id, 0, static_cast<std::uint32_t>(length)};
  const VztStringTable table{kStringTableMagic, kStringTableVersion, 1,
                             static_cast<std::uint32_t>(length), &entry, wide.data()};
  return LoadNarrowStringFromTable(&table, id, buffer, buffer_max);
}

WideStringLoader SystemWideStringLoader() { return &LoadWideString; }

}  // namespace vzt
