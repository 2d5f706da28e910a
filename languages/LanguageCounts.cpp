// The language library's two counts on Windows, where its texts are string table
// resources (Languages.rc, generated) rather than an exported table.

#include <cstdint>

extern "C" __declspec(dllexport) void _MaxLanguages(std::int8_t* count) {
  if (count) *count = VZT_LANGUAGE_COUNT;
}

extern "C" __declspec(dllexport) void _MaxStrings(std::int32_t* count) {
  if (count) *count = VZT_STRINGS_PER_LANGUAGE;
}
