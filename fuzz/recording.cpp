// The live-data recording reader on any text.
// - Reading stops at the first damaged line and says which; every sample before it is kept,
//   and there are never more samples than lines.
// - A recording it reads whole, written out again by the recorder's writer, reads back whole
//   with as many samples, and writing that gives the same text again (the writer's rounding
//   settles after one pass).

#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "recorder/CsvRecordingReader.h"
#include "recorder/CsvRecordingWriter.h"

namespace {

std::size_t LineCount(const std::string& text) {
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines + (!text.empty() && text.back() != '\n');
}

std::string Written(const vzt::Recording& recording) {
  const std::string path = vzt::fuzz::ScratchFolder() + "/recording.csv";
  vzt::CsvRecordingWriter writer;
  FUZZ_CHECK(writer.Open(path, recording.info));
  for (const vzt::LiveSample& sample : recording.samples) FUZZ_CHECK(writer.Write(sample));
  FUZZ_CHECK(writer.Close());
  return vzt::fuzz::ReadWholeFileOrAbort(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const vzt::Recording read = vzt::ParseRecording(text);
  FUZZ_CHECK(read.samples.size() <= LineCount(text));
  if (!read.Complete()) {
    FUZZ_CHECK(read.errorLine >= 1 && static_cast<std::size_t>(read.errorLine) <= LineCount(text) + 1);
    return 0;
  }
  FUZZ_CHECK(read.errorLine == 0);
  const std::string once = Written(read);
  const vzt::Recording again = vzt::ParseRecording(once);
  FUZZ_CHECK(again.Complete());
  FUZZ_CHECK(again.samples.size() == read.samples.size());
  FUZZ_CHECK(Written(again) == once);
  return 0;
}
