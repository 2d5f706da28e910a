#pragma once

#include <string>
#include <vector>

#include "recorder/LiveSample.h"
#include "recorder/RecordingInfo.h"

namespace vzt {

// A recording read back. When reading stopped early, `error` says why and `errorLine`
// where (1 = the first line); the samples before that line are all there.
struct Recording {
  RecordingInfo info;
  std::vector<LiveSample> samples;
  std::string error;
  int errorLine = 0;

  bool Complete() const { return error.empty(); }
};

Recording ReadRecording(const std::string& path);
// The same from text already in memory (tests, fuzzing).
Recording ParseRecording(const std::string& text);

}  // namespace vzt
