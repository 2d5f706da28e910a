/*
 * Windows counterpart of the library loader: names keep backslashes, a name that is not absolute
 * is joined to the program's folder, and LoadLibraryW opens it with the UTF-16 form of the path.
 * ProgramFolder cuts the program's full path, read with GetModuleFileNameW, at its last separator,
 * and InstalledLibraryFolder is that same folder.
 */
#include "platform/Library.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "platform/WinText.h"

namespace vzt {

namespace {

namespace fs = std::filesystem;

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A failure gives an empty path, for which ProgramFolder answers ".".
    if (n == 0) return {};
    // A result as long as the buffer means the path was cut, so the buffer is doubled and the call
    // repeated: MAX_PATH 260, then 520, and so on.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool IsAbsolute(std::string_view name) {
  // A drive letter ("C:...") or a UNC prefix ("\\server\...") counts as absolute.
  return (name.size() >= 2 && name[1] == ':') || name.starts_with("\\\\");
}

}  // namespace

std::string ProgramFolder() {
  const std::wstring path = ProgramPath();
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return ".";
  return Utf8FromWide(std::wstring_view(path).substr(0, slash));
}

// Windows installs keep the libraries beside the program.
std::string InstalledLibraryFolder() { return ProgramFolder(); }

std::string MapLibraryName(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

Library::Library(Library&& other) noexcept
    : handle_(other.handle_), error_(std::move(other.error_)) {
  other.handle_ = nullptr;
}

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    Free();
    handle_ = other.handle_;
    error_ = std::move(other.error_);
    other.handle_ = nullptr;
  }
  return *this;
}

// A relative name is always made a full path into the program's folder, so that a planted
// copy in the current directory or on PATH is never taken.
bool Library::Load(std::string_view name) {
  Free();
  error_.clear();
  if (name.empty()) {
    error_ = "empty library name";
    return false;
  }
  const std::string mapped = MapLibraryName(name);
  const std::string path = IsAbsolute(mapped) ? mapped : ProgramFolder() + "\\" + mapped;
  handle_ = LoadLibraryW(WideFromUtf8(path).c_str());
  if (!handle_) {
    // The message holds the full path tried and the system's text for the last error.
    error_ = "cannot load " + path + ": " + SystemErrorText(GetLastError());
    return false;
  }
  return true;
}

void Library::Free() {
  if (handle_) {
    FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = nullptr;
  }
}

void* Library::Symbol(const char* name) const {
  if (!handle_ || !name) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace vzt
