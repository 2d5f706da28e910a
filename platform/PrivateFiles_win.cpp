#include "platform/PrivateFiles.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "platform/WinText.h"

// Files and folders under the user's profile are the user's alone through the profile's
// inherited access list; the POSIX mode is only mapped to read-only or not.

namespace vzt {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where the parts of a path that may need making begin: after "C:\" or "\\server\share\".
std::size_t FirstMadePart(const std::string& path) {
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return 3;
  if (path.starts_with("\\\\")) {
    std::size_t slash = path.find_first_of("\\/", 2);
    if (slash != std::string::npos) slash = path.find_first_of("\\/", slash + 1);
    return slash == std::string::npos ? path.size() : slash + 1;
  }
  return IsSeparator(path.empty() ? '\0' : path[0]) ? 1 : 0;
}

bool MakeFolder(const std::string& path, std::string& error) {
  if (CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr)) return true;
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS) return true;
  error = path + ": " + SystemErrorText(code);
  return false;
}

}  // namespace

int OpenWithMode(const std::string& path, int flags, unsigned mode) {
  const int permission = (mode & 0200) ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
  return ::_wopen(WideFromUtf8(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, permission);
}

bool MakePrivateFolder(const std::string& path, std::string& error) {
  for (std::size_t i = FirstMadePart(path); i < path.size(); ++i) {
    if (IsSeparator(path[i]) && i > 0 && !IsSeparator(path[i - 1]) &&
        !MakeFolder(path.substr(0, i), error))
      return false;
  }
  if (!MakeFolder(path, error)) return false;
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = path + ": not a folder";
    return false;
  }
  return true;
}

}  // namespace vzt
