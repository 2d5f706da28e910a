#include "platform/ScratchFile.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/WinText.h"

namespace vzt {

// GetTempFileNameW creates the file, so no other process can take the name in between.
ScratchFile::ScratchFile(std::string_view prefix) {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return;
  wchar_t name[MAX_PATH];
  if (GetTempFileNameW(folder, WideFromUtf8(prefix).c_str(), 0, name) == 0) return;
  path_ = Utf8FromWide(name);
}

ScratchFile::~ScratchFile() {
  if (!path_.empty()) DeleteFileW(WideFromUtf8(path_).c_str());
}

}  // namespace vzt
