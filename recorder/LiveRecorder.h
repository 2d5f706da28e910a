#pragma once

#include <functional>
#include <optional>
#include <string>

#include "recorder/CsvRecordingWriter.h"
#include "recorder/LiveSample.h"
#include "recorder/RecordingInfo.h"

namespace vzt {

class LiveFeed;
class TSerialDataModule;

// Records the live feed into a file until stopped or until a write fails. Times in the
// file count from the start of the recording. When packets stop coming for a while (a
// lost link) and then come again, a gap row marks the hole.
class LiveRecorder {
 public:
  explicit LiveRecorder(LiveFeed& feed);
  ~LiveRecorder();
  LiveRecorder(const LiveRecorder&) = delete;
  LiveRecorder& operator=(const LiveRecorder&) = delete;

  bool Start(const std::string& path, const RecordingInfo& info);
  // Writes what is gathered and closes the file; false when that failed.
  bool Stop();
  void Record(const LiveSample& sample);
  // The link is known to be lost: the gap row goes in now, so that a file that ends before
  // the link comes back says where it went. Once per loss, and not before the first row.
  void MarkLinkLost();

  bool Recording() const { return writer_.IsOpen(); }
  const CsvRecordingWriter& Writer() const { return writer_; }
  // Told once when a write failed and recording stopped (the writer has the reason).
  std::function<void()> onFailed;

 private:
  LiveFeed& feed_;
  CsvRecordingWriter writer_;
  int listener_ = 0;
  std::optional<double> start_seconds_;
  bool has_previous_ = false;
  double last_seconds_ = 0;
  std::int64_t last_wall_ms_ = 0;
  bool gap_written_ = false;

  LiveSample GapAfterLast() const;
  void Fail();
};

// The header of a recording made from this module on this port.
RecordingInfo DescribeRecording(TSerialDataModule& module, const std::string& port,
                                std::int64_t startWallMs);
// $XDG_DATA_HOME/vzt905/recordings (or ~/.local/share/...), created when missing and
// readable by the user alone; empty when it cannot be made.
std::string DefaultRecordingFolder();
// A file in that folder named by the local date and time: 2026-12-12_18-05-00.csv.
std::string DefaultRecordingPath(std::int64_t wallMs);

}  // namespace vzt
