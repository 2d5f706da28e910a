// The language library's string table as the translator reads it, from a library that may
// be damaged or foreign: entries with any ids, offsets and lengths over a real pool.
// - Every load stays within the caller's buffer and terminates the text;
// - a narrow load gives valid UTF-8;
// - on a table the full check accepts, every entry's text comes back whole when it fits.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "platform/StringResources.h"

namespace {

using vzt::fuzz::FuzzInput;

std::uint32_t Number(FuzzInput& input, int bytes) {
  std::uint32_t n = 0;
  for (int i = 0; i < bytes; ++i) n = n << 8 | input.Byte();
  return n;
}

void CheckWideLoad(const VztStringTable& table, unsigned id, int buffer_max) {
  auto buffer = std::make_unique<char16_t[]>(static_cast<std::size_t>(buffer_max));
  const int n = vzt::LoadStringFromTable(&table, id, buffer.get(), buffer_max);
  FUZZ_CHECK(n >= 0 && n <= buffer_max - 1);
  FUZZ_CHECK(buffer[static_cast<std::size_t>(n)] == u'\0');
}

void CheckNarrowLoad(const VztStringTable& table, unsigned id, int buffer_max) {
  auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(buffer_max));
  const int n = vzt::LoadNarrowStringFromTable(&table, id, buffer.get(), buffer_max);
  FUZZ_CHECK(n >= 0 && n <= buffer_max - 1);
  FUZZ_CHECK(buffer[static_cast<std::size_t>(n)] == '\0');
  for (std::string_view text(buffer.get(), static_cast<std::size_t>(n)); !text.empty();) {
    const vzt::Utf8Char c = vzt::DecodeUtf8Char(text);
    FUZZ_CHECK(c.length > 0);
    text.remove_prefix(c.length);
  }
}

void CheckWholeText(const VztStringTable& table, const VztStringEntry& entry) {
  const int room = static_cast<int>(entry.length) + 1;
  auto buffer = std::make_unique<char16_t[]>(static_cast<std::size_t>(room));
  const int n = vzt::LoadStringFromTable(&table, entry.id, buffer.get(), room);
  FUZZ_CHECK(std::u16string_view(buffer.get(), static_cast<std::size_t>(n)) ==
             std::u16string_view(table.pool + entry.offset, entry.length));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const bool foreign = input.Byte() == 0xFF;
  const std::size_t entry_count = input.Between(0, 24);
  std::vector<VztStringEntry> entries(entry_count);
  for (VztStringEntry& e : entries) e = {Number(input, 3), Number(input, 2), Number(input, 2)};
  const std::size_t buffer_max = input.Between(1, 64);
  const std::size_t units = input.Remaining() / 2;
  auto pool = std::make_unique<char16_t[]>(units == 0 ? 1 : units);
  for (std::size_t i = 0; i < units; ++i) pool[i] = static_cast<char16_t>(Number(input, 2));

  const VztStringTable table{foreign ? 0u : vzt::kStringTableMagic, vzt::kStringTableVersion,
                             static_cast<std::uint32_t>(entry_count),
                             static_cast<std::uint32_t>(units), entries.data(), pool.get()};
  const bool sound = vzt::CheckStringTable(&table).empty();
  FUZZ_CHECK(!sound || !foreign);
  for (const VztStringEntry& e : entries) {
    CheckWideLoad(table, e.id, static_cast<int>(buffer_max));
    CheckNarrowLoad(table, e.id, static_cast<int>(buffer_max));
    if (sound) CheckWholeText(table, e);
  }
  CheckWideLoad(table, 0, static_cast<int>(buffer_max));
  return 0;
}
