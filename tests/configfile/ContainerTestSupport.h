/*
 * Test helpers for the config-file container tests: a private temporary folder, raw byte file I/O,
 * fixed sample content and a message sink that records instead of showing. A test creates a
 * TempFolder, writes bytes to paths under it with WriteFile, builds inputs with Concat and
 * SampleText, reads results back with ReadFile, and checks which files are left with Names.
 * RecordingMessages stands in wherever a MessageSink is needed, so the test can check what would
 * have been shown.
 */
#pragma once

#include "configfile/MessageSink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vzt::test {

using Bytes = std::vector<unsigned char>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp rewrites the trailing XXXXXX in the buffer it is given, so the pattern is built as a
    // mutable string and its data passed in.
    std::string pattern = (std::filesystem::temp_directory_path() / "vzt-config-XXXXXX").string();
    // ADD_FAILURE marks the test failed but lets construction finish, so the test goes on.
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
    path_ = pattern;
  }
  ~TempFolder() {
    // The error_code overload keeps the destructor from throwing when the folder is already gone
    // or cannot be removed.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

  // Lists only direct entries, by file name; a std::set gives them sorted, so a test can compare
  // with one literal set.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // ASSERT_TRUE in a void helper returns from this helper only; the calling test goes on unless it
  // checks for fatal failures.
  ASSERT_TRUE(out.good()) << path;
}

inline Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // If the file cannot be opened, the stream yields nothing and the result is empty.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// first is taken by value, so the caller's vector is left unchanged.
inline Bytes Concat(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Plain text made of every byte value, so that nothing is special about the content.
inline Bytes SampleText(std::size_t length) {
  Bytes text(length);
  // 37 is odd, so any 256 consecutive i give each byte value exactly once. For example i = 0 gives
  // 11, i = 1 gives 48, and i = 7 gives 270 mod 256 = 14.
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<unsigned char>(i * 37 + 11);
  return text;
}

// Keeps every (text, caption) pair in call order, so a test can check both how many messages were
// shown and what they said.
struct RecordingMessages final : MessageSink {
  void ShowMessage(std::u16string_view text, std::u16string_view caption) override {
    shown.emplace_back(std::u16string(text), std::u16string(caption));
  }
  std::vector<std::pair<std::u16string, std::u16string>> shown;
};

}  // namespace vzt::test
