/*
 * Writes a new version of a file under a temporary name beside the target, and renames it over the
 * target on Commit. Open tries up to 100 fresh names, Write appends, and Commit syncs, closes and
 * renames; the calls must come in that order. Any failure, or destruction before a commit, goes
 * through Discard, which closes and deletes the temporary file.
 */
#include "configfile/ReplacingFile.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vzt {
namespace {

constexpr unsigned kCreateAttempts = 100;

std::string UniqueSuffix(unsigned attempt) {
  const auto now = static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  // The attempt number is mixed in so that retries within one clock tick still try different
  // names; the result is at most 16 hex digits.
  const unsigned long long value = now ^ (0x9E3779B97F4A7C15ull * (attempt + 1));
  char digits[17] = {};
  const auto result = std::to_chars(digits, digits + 16, value, 16);
  return std::string(digits, result.ptr);
}

bool SyncToDisk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
#ifdef _WIN32
  return true;
#else
  return fsync(fileno(file)) == 0;
#endif
}

}  // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target, FileAccess access)
    : target_(std::move(target)), access_(access) {}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Open() {
  if (file_ || !target_.has_filename()) return false;
  for (unsigned attempt = 0; attempt < kCreateAttempts; ++attempt) {
    if (TryCreate(attempt)) return true;
    // Only a name that already exists is worth another try; any other error ends Open.
    if (errno != EEXIST) return false;
  }
  return false;
}

// Exclusive creation, so that a file someone else is writing is never taken over.
bool ReplacingFile::TryCreate(unsigned attempt) {
  std::filesystem::path candidate = target_;
  candidate += "." + UniqueSuffix(attempt) + ".tmp";
  errno = 0;
  file_ = Create(candidate);
  if (!file_) return false;
  temporary_ = std::move(candidate);
  return true;
}

FileHandle ReplacingFile::Create(const std::filesystem::path& file) const {
#ifndef _WIN32
  if (access_ == FileAccess::OwnerOnly) {
    const int fd = OpenWithMode(file.string(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0) return nullptr;
    FileHandle handle(::fdopen(fd, "wb"));
    if (!handle) {
      // The file has already been created, so it is closed and removed, and errno is restored so
      // that Open sees why fdopen failed.
      const int error = errno;
      ::close(fd);
      ::unlink(file.c_str());
      errno = error;
    }
    return handle;
  }
#endif
  return OpenFile(file, "wbx");
}

bool ReplacingFile::Write(std::span<const unsigned char> bytes) {
  if (!file_) return false;
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size();
}

bool ReplacingFile::Commit() {
  if (!file_) return false;
  const bool synced = SyncToDisk(file_.get());
  // The file is closed even when the sync failed; release hands the stream to fclose so the handle
  // does not close it a second time.
  const bool closed = std::fclose(file_.release()) == 0;
  std::error_code error;
  if (synced && closed) std::filesystem::rename(temporary_, target_, error);
  if (!synced || !closed || error) {
    Discard();
    return false;
  }
  // The temporary name now belongs to the target, so it is cleared and the destructor's Discard
  // removes nothing.
  temporary_.clear();
  return true;
}

void ReplacingFile::Discard() {
  file_.reset();
  if (temporary_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
  temporary_.clear();
}

}  // namespace vzt
