/*
 * Compares the open descriptor's device and inode with the path's current ones; a failed lookup
 * gives false.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace vzt {

bool PathNamesOpenFile(int fd, const std::string& path) {
  struct stat open{}, named{};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_ino == named.st_ino &&
         open.st_dev == named.st_dev;
}

}  // namespace vzt
