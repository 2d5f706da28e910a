// The in-memory INI store on any buffer, length field included (the store must not trust
// it): parse, every read, UpdateFile, parse again. The second parse must hold exactly what
// the first did, and writing it out again must give the same buffer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/storage/MemIniData.h"
#include "fuzz/FuzzCheck.h"

namespace {

using vzt::TMemIniData;
using vzt::TStrings;

// Every section with every line, in order, through the reads a caller has.
std::vector<TStrings> ReadEverything(TMemIniData& store) {
  std::vector<TStrings> contents;
  TStrings sections;
  store.ReadSections(sections);
  for (const std::string& section : sections) {
    TStrings names;
    TStrings lines;
    store.ReadSection(section, names);
    store.ReadSectionValues(section, lines);
    FUZZ_CHECK(names.size() == lines.size());
    for (const std::string& name : names) {
      // No parsed value holds a line break, so this default shows a name that was not found.
      const bool found = store.ReadString(section, name, "\n") != "\n";
      FUZZ_CHECK(found || name.empty());
      store.ReadInteger(section, name, 0);
      store.ReadFloat(section, name, 0);
      store.ReadBool(section, name, false);
    }
    contents.push_back(lines);
    contents.back().insert(contents.back().begin(), section);
  }
  return contents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto buffer = std::make_unique<vzt::TextBuffer>(std::vector<unsigned char>(data, data + size));
  TMemIniData first(&buffer);
  const auto parsed = ReadEverything(first);
  first.UpdateFile();
  FUZZ_CHECK(buffer && buffer->DeclaredLength() >= 0);
  FUZZ_CHECK(buffer->Size() == 4 + static_cast<std::size_t>(buffer->DeclaredLength()) + 1);
  const std::vector<unsigned char> written = buffer->Bytes();

  TMemIniData second(&buffer);
  FUZZ_CHECK(ReadEverything(second) == parsed);
  second.UpdateFile();
  FUZZ_CHECK(buffer->Bytes() == written);
  return 0;
}
