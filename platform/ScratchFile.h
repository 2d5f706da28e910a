#pragma once

#include <string>
#include <string_view>

namespace vzt {

// A file in the system's temporary folder (TMPDIR, else /tmp) that only its owner can read,
// removed when this goes out of scope, whatever happened in between. For plain text that
// lives for one operation, such as a configuration on its way into an encrypted file.
class ScratchFile {
 public:
  // Made empty; `prefix` starts its name.
  explicit ScratchFile(std::string_view prefix);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  bool Created() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace vzt
