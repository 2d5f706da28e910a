/*
 * Reads a recording's text back into a Recording, one line at a time, and stops at the first line
 * it cannot accept, storing the message and that line's number. ReadRecording opens a file and
 * ParseRecording wraps text in memory; both pass the stream to ParseStream, which feeds each line
 * to a RecordingParser that fills the Recording it was given. The parser moves through three
 * phases, tracked by its line counter and column flag: first the magic line, then header comment
 * lines up to the exact column row, then one sample per non-empty line.
 */
#include "recorder/CsvRecordingReader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "job/JobEscaping.h"
#include "job/JobFields.h"
#include "recorder/CsvText.h"

namespace vzt {

namespace {

// Longest row a recording can hold: the packet room in hex and the values, with margin.
constexpr std::size_t kLongestLine = 4096;
// A header line may hold job notes whose every character is escaped.
constexpr std::size_t kLongestHeaderLine = 8192;
// A key with this prefix names a job field; the rest of the key goes to JobFieldOfKey, and a name
// it does not know is skipped.
constexpr std::string_view kJobKeyPrefix = "job ";
// Time and seconds, one column per live value, then the packet: with the nine live columns this is
// 2 + 9 + 1 = 12 fields.
constexpr std::size_t kFieldCount = 2 + kLiveValueCount + 1;

class RecordingParser {
 public:
  explicit RecordingParser(Recording& out) : out_(out) {}

  // False stops reading; the error is in the recording.
  bool Line(std::string_view line) {
    // Blank lines are counted too, so errorLine matches the line as it stands in the file.
    ++number_;
    // getline keeps the '\r' of a CRLF ending; dropping it lets such files still match the magic
    // and the column row exactly.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Header lines may be longer until the column row has been seen.
    if (line.size() > (columns_seen_ ? kLongestLine : kLongestHeaderLine)) return Fail("line too long");
    // A matching magic yields true; otherwise Fail sets the error and yields false.
    if (number_ == 1) return line == kRecordingMagic || Fail("not a recording of this program");
    if (!columns_seen_) return HeaderLine(line);
    if (line.empty()) return true;
    return Row(line);
  }

  bool Finish() {
    if (number_ == 0) return Fail("the file is empty");
    if (!columns_seen_) return Fail("the column header row is missing");
    return true;
  }

 private:
  bool Fail(const std::string& what) {
    out_.error = what;
    out_.errorLine = number_ == 0 ? 1 : number_;
    return false;
  }

  bool HeaderLine(std::string_view line) {
    if (line == ColumnHeaderRow()) {
      columns_seen_ = true;
      return true;
    }
    // A data row before the column row lands here and stops reading.
    if (!line.starts_with("# ")) return Fail("the column header row is not the expected one");
    const std::string_view body = line.substr(2);
    const std::size_t colon = body.find(": ");
    if (colon == std::string_view::npos) return true;  // a remark of a later version
    const std::string_view key = body.substr(0, colon), value = body.substr(colon + 2);
    RecordingInfo& info = out_.info;
    // The keys are tested one after another without else, so an unknown key just returns true; a
    // repeated key overwrites, while parameters append.
    if (key == "program") info.program = value;
    if (key == "controller") info.controller = value;
    if (key == "port") info.port = value;
    if (key.starts_with(kJobKeyPrefix))
      if (const auto field = JobFieldOfKey(key.substr(kJobKeyPrefix.size())))
        FieldText(info.job, *field) = FittedJobText(*field, UnescapeJobText(value));
    if (key == "started") {
      const auto ms = ParseIsoTime(value);
      if (!ms) return Fail("the start time is not a time");
      info.startWallMs = *ms;
    }
    if (key == "parameter") {
      // The first " = " splits, so "idle = 1 = 2" gives name "idle" and value "1 = 2".
      const std::size_t equals = value.find(" = ");
      if (equals == std::string_view::npos) return Fail("a parameter line without a value");
      info.parameters.emplace_back(value.substr(0, equals), value.substr(equals + 3));
    }
    return true;
  }

  bool Row(std::string_view line) {
    const auto fields = SplitFields(line);
    // Fields are never quoted, so a stray comma also changes this count.
    if (fields.size() != kFieldCount)
      return Fail("damaged row: " + std::to_string(fields.size()) + " fields instead of " +
                  std::to_string(kFieldCount));
    LiveSample s;
    const auto wall = ParseIsoTime(fields[0]);
    if (!wall) return Fail("damaged row: the time is not a time");
    s.wallMs = *wall;
    const auto seconds = ParseNumber(fields[1]);
    if (!seconds || *seconds < 0) return Fail("damaged row: the seconds are not a number");
    s.seconds = *seconds;
    const std::string_view packet = fields[kFieldCount - 1];
    s.gap = packet == "gap";
    for (int i = 0; i < kLiveValueCount; ++i) {
      const std::string_view field = fields[static_cast<std::size_t>(2 + i)];
      const auto value = ParseNumber(field);
      // An empty field is accepted as NaN, which is what the writer leaves for a missing value and
      // in gap rows.
      if (!value && !field.empty())
        return Fail("damaged row: the value of column " + std::to_string(3 + i) +
                    " is not a number");
      s.values[static_cast<std::size_t>(i)] = value ? *value : std::nan("");
    }
    if (!s.gap) {
      auto bytes = ParseHex(packet);
      if (!bytes) return Fail("damaged row: the packet is not hex bytes");
      s.packet = std::move(*bytes);
    }
    // A sample is added only after its whole row has been checked, so a damaged row contributes
    // nothing.
    out_.samples.push_back(std::move(s));
    return true;
  }

  Recording& out_;
  int number_ = 0;
  bool columns_seen_ = false;
};

Recording ParseStream(std::istream& in) {
  Recording recording;
  RecordingParser parser(recording);
  std::string line;
  bool going = true;
  while (going && std::getline(in, line)) going = parser.Line(line);
  // Finish runs only if every line was accepted; its result is not needed because any error is
  // already in the recording.
  if (going) parser.Finish();
  return recording;
}

}  // namespace

Recording ReadRecording(const std::string& path) {
  // Binary mode keeps a '\r' intact for Line to strip, the same way on every platform.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Recording r;
    r.error = "cannot open " + path + ": " + std::strerror(errno);
    return r;
  }
  return ParseStream(in);
}

Recording ParseRecording(const std::string& text) {
  std::istringstream in(text);
  return ParseStream(in);
}

}  // namespace vzt
