#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "recorder/LiveSample.h"
#include "recorder/RecordingInfo.h"

namespace vzt {

// Writes a recording: the comment header, the column row, then one row per sample.
// Rows are gathered in memory and reach the disk at least once a second, so a killed
// program loses at most the last second. A failed write stops the recording: the file
// is cut back to the last whole row written, and nothing more is written to it.
class CsvRecordingWriter {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds, any steady origin

  CsvRecordingWriter();
  ~CsvRecordingWriter();
  CsvRecordingWriter(const CsvRecordingWriter&) = delete;
  CsvRecordingWriter& operator=(const CsvRecordingWriter&) = delete;

  // Creates (or replaces) the file, readable by its owner alone, and writes its header.
  bool Open(const std::string& path, const RecordingInfo& info);
  bool Write(const LiveSample& sample);
  // Hands every gathered row to the system and, with `durable`, to the disk itself.
  bool Flush(bool durable = false);
  bool Close();

  bool IsOpen() const { return fd_ >= 0; }
  bool Failed() const { return error_number_ != 0; }
  // The system's error number of the failure and the text of what failed.
  int ErrorNumber() const { return error_number_; }
  const std::string& ErrorText() const { return error_; }
  const std::string& Path() const { return path_; }
  // Rows that reached the file (not those still gathered).
  std::size_t RowsWritten() const { return rows_written_; }

  void SetClock(Clock clock) { clock_ = std::move(clock); }

 private:
  void AppendRow(const LiveSample& sample);
  bool WriteOut();
  bool FileStillThere();
  void Fail(int errorNumber, const std::string& what);

  int fd_ = -1;
  std::string path_;
  std::string pending_;
  std::size_t pending_rows_ = 0;
  std::size_t rows_written_ = 0;
  std::int64_t good_bytes_ = 0;  // the file's length up to its last whole row
  std::int64_t last_flush_ms_ = 0;
  int error_number_ = 0;
  std::string error_;
  Clock clock_;
};

}  // namespace vzt
