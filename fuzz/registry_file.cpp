// The registry store's key file reader on any file content. The key opens whatever the
// file holds; then a write must keep every value that could be read:
// - every probed name reads the same before and after the write and a reopening;
// - the written value reads back;
// - the file the write produced reads back into itself (a second write of the same value
//   gives the same file), so nothing a reader accepted is changed by writing it out.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzInput.h"
#include "platform/Registry.h"

namespace {

using vzt::Registry;
using vzt::RegistryDataType;

constexpr char kKeyPath[] = "software\\fuzz\\key";
constexpr char kWrittenName[] = "written by the fuzzer";

struct Reading {
  RegistryDataType type = RegistryDataType::None;
  std::string text;
  std::int32_t number = 0;

  bool operator==(const Reading&) const = default;
};

Reading Read(const Registry& key, const std::string& name) {
  Reading r;
  r.type = key.GetDataType(name);
  if (r.type == RegistryDataType::String) FUZZ_CHECK(key.ReadString(name, r.text));
  if (r.type == RegistryDataType::Integer) FUZZ_CHECK(key.ReadInteger(name, r.number));
  FUZZ_CHECK(key.ValueExists(name) == (r.type != RegistryDataType::None));
  return r;
}

std::vector<Reading> ReadAll(const Registry& key, const std::vector<std::string>& names) {
  std::vector<Reading> readings;
  for (const std::string& name : names) readings.push_back(Read(key, name));
  return readings;
}

// Value names ignore the case of ASCII letters.
bool SameName(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

const std::string& KeyFile() {
  static const std::string file = [] {
    ::setenv("XDG_CONFIG_HOME", vzt::fuzz::ScratchFolder().c_str(), 1);
    const std::string name = Registry::KeyFileName(kKeyPath);
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    return name;
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vzt::fuzz::FuzzInput input(data, size);
  std::vector<std::string> names{"Language", kWrittenName};
  for (std::size_t n = input.Between(0, 3); n > 0; --n) names.push_back(input.CountedText());
  const auto number = static_cast<std::int32_t>(std::uint32_t{input.Byte()} << 24 | input.Byte());
  vzt::fuzz::WriteWholeFile(KeyFile(), input.RestText());

  Registry key;
  FUZZ_CHECK(key.OpenKey(kKeyPath, false));
  std::vector<Reading> readings = ReadAll(key, names);
  FUZZ_CHECK(key.WriteInteger(kWrittenName, number));
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameName(names[i], kWrittenName)) readings[i] = Reading{RegistryDataType::Integer, {}, number};
  FUZZ_CHECK(ReadAll(key, names) == readings);

  const std::string written = vzt::fuzz::ReadWholeFileOrAbort(KeyFile());
  Registry again;
  FUZZ_CHECK(again.OpenKey(kKeyPath, false));
  FUZZ_CHECK(ReadAll(again, names) == readings);
  FUZZ_CHECK(again.WriteInteger(kWrittenName, number));
  FUZZ_CHECK(vzt::fuzz::ReadWholeFileOrAbort(KeyFile()) == written);
  return 0;
}
