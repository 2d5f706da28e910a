/*
 * Makes a uniquely named scratch file in TMPDIR, or /tmp when TMPDIR is unset or empty, and
 * unlinks it on destruction.
 */
#include "platform/ScratchFile.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

namespace vzt {

ScratchFile::ScratchFile(std::string_view prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + std::string(prefix) + "XXXXXX";
  // mkstemp replaces the six X's in place and creates the file; on failure path_ stays empty and
  // Created is false.
  const int fd = ::mkstemp(pattern.data());  // created 0600
  if (fd < 0) return;
  ::close(fd);
  path_ = pattern;
}

ScratchFile::~ScratchFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace vzt
