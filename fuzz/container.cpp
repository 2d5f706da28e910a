// The container reader on any file, as loading a configuration uses it:
// - a file too short for the header or the key bytes is refused as such, anything longer
//   decrypts into a buffer of its own size (length field, text, zero byte);
// - the text then goes through the in-memory INI store and every parameter read, as a load
//   does;
// - writing that text into a new container and reading it back gives the same text.

#include <cstdint>
#include <string>
#include <string_view>

#include "components/storage/MemIniData.h"
#include "configfile/Container.h"
#include "configfile/ContainerKey.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"

namespace {

class NoMessages final : public vzt::MessageSink {
 public:
  void ShowMessage(std::u16string_view, std::u16string_view) override { FUZZ_CHECK(false); }
};

void ReadLikeALoad(const vzt::TextBuffer& buffer) {
  auto data = std::make_unique<vzt::TextBuffer>(buffer);
  vzt::TMemIniData store(&data);
  vzt::TStrings sections;
  store.ReadSections(sections);
  for (const std::string& section : sections) {
    vzt::TStrings names;
    store.ReadSection(section, names);
    for (const std::string& name : names) store.ReadFloat(section, name, -1);
  }
}

void CheckRoundTrip(std::string_view text) {
  const std::string plain = vzt::fuzz::ScratchFolder() + "/plain.ini";
  const std::string again = vzt::fuzz::ScratchFolder() + "/again.qcf";
  vzt::fuzz::WriteWholeFile(plain, text);
  NoMessages messages;
  FUZZ_CHECK(vzt::encrypt(plain, again, messages));
  vzt::TextBuffer decrypted;
  FUZZ_CHECK(vzt::decrypt(again, decrypted));
  FUZZ_CHECK(decrypted.Text() == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = vzt::fuzz::ScratchFolder() + "/fuzzed.qcf";
  vzt::fuzz::WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  vzt::TextBuffer buffer;
  const vzt::ContainerResult result = vzt::decrypt(path, buffer);
  if (size < vzt::kContainerHeader.size()) {
    FUZZ_CHECK(result.fault == vzt::ContainerFault::ShorterThanHeader);
  } else if (size < vzt::kContainerPrefixSize) {
    FUZZ_CHECK(result.fault == vzt::ContainerFault::TruncatedKey);
  } else {
    FUZZ_CHECK(result);
  }
  if (!result) {
    FUZZ_CHECK(buffer.Size() == 0);
    return 0;
  }
  const std::size_t length = size - vzt::kContainerPrefixSize;
  FUZZ_CHECK(buffer.Size() == 4 + length + 1);
  FUZZ_CHECK(buffer.DeclaredLength() == static_cast<std::int32_t>(length));
  FUZZ_CHECK(buffer.Bytes().back() == 0);
  ReadLikeALoad(buffer);
  CheckRoundTrip(buffer.Text());
  return 0;
}
