#include "platform/FileIdentity.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <io.h>

#include "platform/WinText.h"

namespace vzt {

namespace {

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

// The C library's stat gives Windows files no inode number; the volume and the file index
// are what tell one file from another.
bool PathNamesOpenFile(int fd, const std::string& path) {
  const auto open = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION openInfo{}, namedInfo{};
  if (open == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(open, &openInfo)) return false;
  // Asking for no access opens the file whatever the sharing of the program's own handle.
  HANDLE named = CreateFileW(WideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool same = GetFileInformationByHandle(named, &namedInfo) && SameFile(openInfo, namedInfo);
  CloseHandle(named);
  return same;
}

}  // namespace vzt
