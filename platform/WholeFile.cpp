/*
 * Reads and replaces whole files with POSIX calls. ReadWholeFile checks that the file is regular
 * and within maxSize, then reads it in 8 KiB chunks. Both public writers go through ReplaceFile,
 * which differs between them only in the mode passed. ReplaceFile has WriteTemporarySibling write,
 * chmod, optionally fsync and close a mkstemp file in the target's folder, then renames it over
 * the target. Error texts read errno when they are built, so each is made right after the failing
 * call.
 */
#include "platform/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/PrivateFiles.h"

namespace vzt {

namespace {

std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// The temporary file must share the target's folder so that rename can replace the target: "a.ini"
// gives ".", "/a.ini" gives "/".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A short write leaves the rest for the next round, and an interrupted call is retried. A return
// of zero counts as failure, so the loop cannot spin.
bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The 07777 mask keeps permission, set-id and sticky bits and drops the type bits. Any stat
// failure, not only a missing file, falls back to newFileMode.
mode_t ModeForReplacement(const std::string& path, unsigned newFileMode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  return static_cast<mode_t>(newFileMode & 07777);
}

// Writes content to a fresh temporary file beside path and gives it `mode`; returns its name,
// or empty. mkstemp makes it readable by its owner alone until then.
std::string WriteTemporarySibling(const std::string& path, std::string_view content, mode_t mode,
                                  FileSync sync, std::string& error) {
  // mkstemp rewrites the X's in place, so it needs a writable, NUL-terminated copy;
  // "/home/u/a.ini" gives "/home/u/.a.ini.XXXXXX".
  std::string name = FolderOf(path) + "/." + BaseNameOf(path) + ".XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = ErrnoText("cannot create a temporary file beside", path);
    return {};
  }
  name = pattern.data();
  bool ok = WriteAll(fd, content) && ::fchmod(fd, mode) == 0 &&
            (sync == FileSync::Unsynced || ::fsync(fd) == 0);
  if (!ok) error = ErrnoText("cannot write", name);
  // A close error replaces the message only when nothing failed before it, so the first failure's
  // text is kept.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = ErrnoText("cannot close", name);
  }
  if (ok) return name;
  ::unlink(name.c_str());
  return {};
}

bool ReplaceFile(const std::string& path, std::string_view content, mode_t mode, FileSync sync,
                 std::string& error) {
  if (path.empty()) {
    error = "no file name";
    return false;
  }
  const std::string temporary = WriteTemporarySibling(path, content, mode, sync, error);
  if (temporary.empty()) return false;
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = ErrnoText("cannot replace", path);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool IsWritablePath(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

FileReadResult ReadWholeFile(const std::string& path, std::size_t maxSize) {
  FileReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only ENOENT counts as Missing, so a caller can tell a file that does not exist yet from one
    // it could not open.
    result.status = errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Failed;
    result.error = ErrnoText("cannot open", path);
    return result;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<unsigned long long>(st.st_size) > maxSize) {
    result.error = path + " is not a readable file of reasonable size";
    ::close(fd);
    return result;
  }
  char chunk[8192];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = ErrnoText("cannot read", path);
      ::close(fd);
      return result;
    }
    if (n == 0) break;
    result.content.append(chunk, static_cast<std::size_t>(n));
    // The file may grow after fstat, so the limit is enforced again on the bytes that actually
    // arrive.
    if (result.content.size() > maxSize) {
      result.error = path + " grew too large while being read";
      ::close(fd);
      return result;
    }
  }
  ::close(fd);
  result.status = FileReadStatus::Ok;
  return result;
}

bool WriteFileAtomically(const std::string& path, std::string_view content, std::string& error,
                         unsigned newFileMode, FileSync sync) {
  return ReplaceFile(path, content, ModeForReplacement(path, newFileMode), sync, error);
}

bool WritePrivateFileAtomically(const std::string& path, std::string_view content,
                                std::string& error, FileSync sync) {
  return ReplaceFile(path, content, static_cast<mode_t>(kPrivateFileMode), sync, error);
}

}  // namespace vzt
