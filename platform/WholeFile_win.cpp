/*
 * Does the same whole-file reads and replacements through the wide Win32 calls, with UTF-8 paths
 * converted to UTF-16 first. FileHandle closes each handle on every return path. ReplaceWholeFile
 * has WriteTemporarySibling create a fresh file beside the target, trying up to kCreateAttempts
 * names. MoveIntoPlace then renames it in or swaps it in with ReplaceFileW, and on any failure the
 * temporary file is deleted. The mode arguments of the header take no part here, so both writers
 * run the same path.
 */
#include "platform/WholeFile.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <io.h>

#include <chrono>

#include "platform/WinText.h"

namespace vzt {

namespace {

constexpr unsigned kCreateAttempts = 100;

// Closes the handle however the function that opened it ends.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  // Close can be called early to learn whether closing succeeded; it then marks the handle invalid
  // so the destructor does nothing more.
  bool Close() {
    if (!Valid()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

std::string Failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + SystemErrorText(GetLastError());
}

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool WriteAll(HANDLE file, std::string_view content) {
  while (!content.empty()) {
    // WriteFile takes a DWORD count, so content goes out in pieces of at most 1 MiB. A write that
    // reports zero bytes counts as failure instead of looping.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, content.data(), chunk, &written, nullptr) || written == 0) return false;
    content.remove_prefix(written);
  }
  return true;
}

std::wstring TemporaryName(const std::wstring& target, unsigned attempt) {
  const auto now = static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  // Each attempt mixes a different multiple into the clock reading, so retries within one clock
  // tick still get different names. The result is cut to 32 bits and written in decimal, as in
  // "a.ini.123456789.tmp".
  return target + L"." + std::to_wstring((now ^ (attempt * 0x9E3779B9ull)) & 0xFFFFFFFF) + L".tmp";
}

// Writes content to a new file beside the target; returns its name, or empty.
std::wstring WriteTemporarySibling(const std::wstring& target, const std::string& path,
                                   std::string_view content, FileSync sync, std::string& error) {
  for (unsigned attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const std::wstring name = TemporaryName(target, attempt);
    // CREATE_NEW fails when the name is taken, so no existing file is overwritten; a share mode of
    // 0 keeps others out while it is written.
    FileHandle file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
      // Only a name clash leads to another attempt; any other failure ends the write at once.
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      error = Failure("cannot create a temporary file beside", path);
      return {};
    }
    bool ok = WriteAll(file.Get(), content) &&
              (sync == FileSync::Unsynced || FlushFileBuffers(file.Get()));
    if (!ok) error = Failure("cannot write", Utf8FromWide(name));
    // The handle is closed before the move so that a close failure is reported, and so that the
    // replacement does not meet a file still held open without sharing.
    if (!file.Close() && ok) {
      ok = false;
      error = Failure("cannot close", Utf8FromWide(name));
    }
    if (ok) return name;
    DeleteFileW(name.c_str());
    return {};
  }
  error = "cannot find a free temporary name beside " + path;
  return {};
}

// ReplaceFileW keeps the target's attributes and access list; a target that does not exist
// yet is simply renamed into place. A failed replacement is never retried as a plain move,
// which would drop the target's access list. A file the user made read-only is left as it
// is, whether or not this system's ReplaceFileW looks at the flag.
bool MoveIntoPlace(const std::wstring& temporary, const std::wstring& target) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  // Without MOVEFILE_REPLACE_EXISTING the move fails rather than overwrite a target that appeared
  // after the attribute check. Write-through returns only once the move is on disk.
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    // The error code is set here so that the caller's Failure text reports access denied rather
    // than a stale code.
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                      nullptr, nullptr) != 0;
}

bool ReplaceWholeFile(const std::string& path, std::string_view content, FileSync sync,
                      std::string& error) {
  if (path.empty()) {
    error = "no file name";
    return false;
  }
  const std::wstring target = WideFromUtf8(path);
  const std::wstring temporary = WriteTemporarySibling(target, path, content, sync, error);
  if (temporary.empty()) return false;
  if (!MoveIntoPlace(temporary, target)) {
    error = Failure("cannot replace", path);
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool IsWritablePath(const std::string& path) { return ::_waccess(WideFromUtf8(path).c_str(), 2) == 0; }

FileReadResult ReadWholeFile(const std::string& path, std::size_t maxSize) {
  FileReadResult result;
  // The share flags let other programs keep reading, writing or deleting the file meanwhile, which
  // is why the size is checked again during reading.
  FileHandle file(CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    result.status = IsMissing(GetLastError()) ? FileReadStatus::Missing : FileReadStatus::Failed;
    result.error = Failure("cannot open", path);
    return result;
  }
  LARGE_INTEGER size{};
  // GetFileType rejects pipes, consoles and other devices. In this case status keeps its default
  // of Failed.
  if (GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.Get(), &size) ||
      static_cast<unsigned long long>(size.QuadPart) > maxSize) {
    result.error = path + " is not a readable file of reasonable size";
    return result;
  }
  char chunk[8192];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.Get(), chunk, sizeof chunk, &n, nullptr)) {
      result.error = Failure("cannot read", path);
      return result;
    }
    if (n == 0) break;
    result.content.append(chunk, n);
    if (result.content.size() > maxSize) {
      result.error = path + " grew too large while being read";
      return result;
    }
  }
  result.status = FileReadStatus::Ok;
  return result;
}

// The mode parameter is unnamed because it has no part on Windows; a new file gets whatever
// security CreateFileW gives it by default.
bool WriteFileAtomically(const std::string& path, std::string_view content, std::string& error,
                         unsigned, FileSync sync) {
  return ReplaceWholeFile(path, content, sync, error);
}

bool WritePrivateFileAtomically(const std::string& path, std::string_view content,
                                std::string& error, FileSync sync) {
  return ReplaceWholeFile(path, content, sync, error);
}

}  // namespace vzt
