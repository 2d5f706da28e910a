/*
 * Tells whether a lock file LCK..<device name> in a lock folder names another live process. The
 * file's first bytes are read and parsed by LockHolder as decimal text or a native int, and that
 * process is then probed with signal 0.
 */
#include "serlink/DeviceLock.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace vzt {

namespace {

constexpr std::size_t kBinaryPidSize = sizeof(int);
constexpr std::size_t kLongestLock = 64;

// The holder's process id: ten ASCII digits by the usual rule, a binary int in old ones.
pid_t LockHolder(const std::string& content) {
  if (content.empty() || content.size() > kLongestLock) return 0;
  long pid = 0;
  bool digits = false;
  for (char c : content) {
    if (c >= '0' && c <= '9') {
      pid = pid * 10 + (c - '0');
      digits = true;
      // Beyond this bound the content is treated as naming no holder.
      if (pid > 0x3fffffff) return 0;
    } else if (c != ' ' && c != '\n') {
      digits = false;
      break;
    }
  }
  if (digits) return static_cast<pid_t>(pid);
  // Text with no digits is tried as a binary int of exactly sizeof(int) bytes, in host byte order.
  if (content.size() != kBinaryPidSize) return 0;
  int binary = 0;
  std::memcpy(&binary, content.data(), kBinaryPidSize);
  return binary > 0 ? binary : 0;
}

// EPERM means the process exists but belongs to another user.
bool Running(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace

bool HeldByLockFile(const std::string& device, const std::string& lock_folder) {
  const std::size_t slash = device.rfind('/');
  const std::string name = slash == std::string::npos ? device : device.substr(slash + 1);
  if (name.empty()) return false;
  std::ifstream in(lock_folder + "/LCK.." + name, std::ios::binary);
  if (!in) return false;
  // One byte past kLongestLock is read, so an oversized file reaches LockHolder as too long and
  // gives 0.
  std::string content(kLongestLock + 1, '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  content.resize(static_cast<std::size_t>(in.gcount()));
  const pid_t holder = LockHolder(content);
  return holder != ::getpid() && Running(holder);
}

bool HeldByLockFile(const std::string& device) {
  return HeldByLockFile(device, "/run/lock") || HeldByLockFile(device, "/var/lock");
}

}  // namespace vzt
