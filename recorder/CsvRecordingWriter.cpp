#include "recorder/CsvRecordingWriter.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>

#include "job/JobEscaping.h"
#include "job/JobFields.h"
#include "platform/FileIdentity.h"
#include "platform/PrivateFiles.h"
#include "recorder/CsvText.h"

namespace vzt {

namespace {

// Rows of a large burst go out in pieces of this size between the timed flushes.
constexpr std::size_t kWriteChunk = 64 * 1024;
constexpr std::int64_t kFlushIntervalMs = 1000;

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A file size limit must be a write error the recording reports, not a signal that
// ends the program.
void IgnoreFileSizeSignal() {
  static const bool done = [] {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return true;
  }();
  (void)done;
}

std::string HeaderText(const RecordingInfo& info) {
  std::string text(kRecordingMagic);
  text += "\n# program: " + info.program;
  text += "\n# controller: " + info.controller;
  text += "\n# port: " + info.port;
  text += "\n# started: " + IsoLocalTime(info.startWallMs);
  for (JobField field : kJobFields)
    if (const std::string& value = FieldText(info.job, field); !value.empty())
      text += "\n# job " + std::string(JobFieldKey(field)) + ": " + EscapeForRecordingHeader(value);
  for (const auto& [name, value] : info.parameters) text += "\n# parameter: " + name + " = " + value;
  text += '\n';
  text += ColumnHeaderRow();
  text += '\n';
  return text;
}

}  // namespace

CsvRecordingWriter::CsvRecordingWriter() : clock_(SteadyMs) {}

CsvRecordingWriter::~CsvRecordingWriter() { Close(); }

bool CsvRecordingWriter::Open(const std::string& path, const RecordingInfo& info) {
  Close();
  IgnoreFileSizeSignal();
  path_ = path;
  error_number_ = 0;
  error_.clear();
  rows_written_ = pending_rows_ = 0;
  good_bytes_ = 0;
  // The user's own engine data: readable by the user alone.
#ifdef _WIN32
  constexpr int kCloseOnExec = 0;  // OpenWithMode keeps it from child processes there
#else
  constexpr int kCloseOnExec = O_CLOEXEC;
#endif
  fd_ = OpenWithMode(path, O_WRONLY | O_CREAT | O_TRUNC | kCloseOnExec, kPrivateFileMode);
  if (fd_ < 0) {
    Fail(errno, "cannot create " + path);
    return false;
  }
  pending_ = HeaderText(info);
  last_flush_ms_ = clock_();
  return Flush(true);
}

bool CsvRecordingWriter::Write(const LiveSample& sample) {
  if (fd_ < 0) return false;
  AppendRow(sample);
  ++pending_rows_;
  const std::int64_t now = clock_();
  if (now - last_flush_ms_ >= kFlushIntervalMs) return Flush(true);
  if (pending_.size() >= kWriteChunk) return Flush(false);
  return true;
}

void CsvRecordingWriter::AppendRow(const LiveSample& sample) {
  pending_ += IsoLocalTime(sample.wallMs);
  pending_ += ',';
  // Milliseconds are as fine as the packets' timing goes.
  AppendNumber(pending_, std::round(sample.seconds * 1000) / 1000, 12);
  for (double v : sample.values) {
    pending_ += ',';
    if (!sample.gap && HasValue(v)) AppendNumber(pending_, v, 6);
  }
  pending_ += ',';
  if (sample.gap)
    pending_ += "gap";
  else
    AppendHex(pending_, sample.packet);
  pending_ += '\n';
}

bool CsvRecordingWriter::Flush(bool durable) {
  if (fd_ < 0) return false;
  if (!WriteOut()) return false;
  if (durable) {
    last_flush_ms_ = clock_();
#ifdef _WIN32
    const int synced = ::_commit(fd_);
#else
    const int synced = ::fdatasync(fd_);
#endif
    if (synced != 0 && errno != EINVAL) {
      Fail(errno, "cannot write " + path_);
      return false;
    }
    if (!FileStillThere()) return false;
  }
  return true;
}

bool CsvRecordingWriter::WriteOut() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(n < 0 ? errno : ENOSPC, "cannot write " + path_);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  good_bytes_ += static_cast<std::int64_t>(pending_.size());
  rows_written_ += pending_rows_;
  pending_rows_ = 0;
  pending_.clear();
  return true;
}

// A folder removed under a recording leaves the open file writable but unreachable;
// that must stop the recording as a failed write does.
bool CsvRecordingWriter::FileStillThere() {
  if (!PathNamesOpenFile(fd_, path_)) {
    Fail(ENOENT, "the recording file " + path_ + " is gone");
    return false;
  }
  return true;
}

void CsvRecordingWriter::Fail(int errorNumber, const std::string& what) {
  error_number_ = errorNumber;
  error_ = what + ": " + std::strerror(errorNumber);
  if (fd_ >= 0) {
    // Cut off the part of a row that did get in, so the file ends with a whole row.
    // When even that fails the file keeps the partial row; the reader reports it by line.
    const int cut = ::ftruncate(fd_, good_bytes_);
    (void)cut;
    ::close(fd_);
    fd_ = -1;
  }
  pending_.clear();
  pending_rows_ = 0;
}

bool CsvRecordingWriter::Close() {
  if (fd_ < 0) return !Failed();
  const bool ok = Flush(true);
  if (fd_ >= 0) {
    const int closed = ::close(fd_);
    const int closeError = errno;
    fd_ = -1;
    if (closed != 0) Fail(closeError, "cannot close " + path_);
  }
  return ok && !Failed();
}

}  // namespace vzt
