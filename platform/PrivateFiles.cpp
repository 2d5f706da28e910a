/*
 * Makes files and folders with exact POSIX modes: after each mkdir or open the mode is set again
 * with chmod or fchmod, since the umask may have removed bits. MakePrivateFolder makes each path
 * prefix in turn and then the folder itself.
 */
#include "platform/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vzt {

namespace {

bool MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), kPrivateFolderMode) == 0) return ::chmod(path.c_str(), kPrivateFolderMode) == 0;
  // An existing folder counts as made and keeps its mode; only the last one is checked and made
  // private afterwards.
  return errno == EEXIST;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int OpenWithMode(const std::string& path, int flags, unsigned mode) {
  const int fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
  if (fd < 0) return -1;
  if (::fchmod(fd, static_cast<mode_t>(mode)) == 0) return fd;
  const int error = errno;
  ::close(fd);
  // Only with O_CREAT and O_EXCL is the file surely this call's own; otherwise it is left in
  // place.
  if ((flags & O_CREAT) && (flags & O_EXCL)) ::unlink(path.c_str());
  errno = error;
  return -1;
}

bool MakePrivateFolder(const std::string& path, std::string& error) {
  // "/home/u/.vzt/" makes "/home", "/home/u", then the whole path; the root slash and a trailing
  // slash give no step of their own.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos && slash + 1 < path.size();
       slash = path.find('/', slash + 1)) {
    if (!MakeFolder(path.substr(0, slash))) {
      error = path.substr(0, slash) + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!MakeFolder(path)) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!IsFolder(path)) {
    error = path + ": not a folder";
    return false;
  }
  if (::chmod(path.c_str(), kPrivateFolderMode) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace vzt
