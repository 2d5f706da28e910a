/*
 * Connects a LiveFeed to a CsvRecordingWriter: Start opens the file and subscribes Record, and
 * Stop unsubscribes and closes it. Record rebases times to the recording's first sample. It puts a
 * gap row before a sample that follows a silence longer than kGapSeconds, unless MarkLinkLost
 * already wrote one. Any failed write leads to Stop and then onFailed. DescribeRecording collects
 * the header from the module, and the default folder and path functions choose a private folder
 * and a file named by local time.
 */
#include "recorder/LiveRecorder.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "components/data/ConversionError.h"
#include "components/data/SerialData.h"
#include "datamodule/SerialDataModule.h"
#include "platform/PrivateFiles.h"
#include "platform/UserFolders.h"
#include "platform/Utf8Path.h"
#include "recorder/CsvText.h"
#include "recorder/LiveFeed.h"
#include "datamodule/ParameterWords.h"

namespace vzt {

namespace {

// Packets come ten times a second; a second without one is a lost link, not jitter.
constexpr double kGapSeconds = 1.0;

// A list's entry and a flag byte's ticked boxes in words, as the configuration window shows
// them.
std::string ParameterValue(TQorNumber& item, TTranslator* translator) {
  const double value = item.GetDouble();
  // A list entry is tried before flag words, and both before the plain number, so an item with
  // both kinds of words shows the list entry.
  if (std::string words = ChoiceWords(translator, item.Name(), value); !words.empty()) return words;
  if (std::string words = FlagWords(translator, item.Name(), item.RawValue() & item.DataMask()); !words.empty())
    return words;
  if (IsConversionError(value))
    return "n.d. (raw " + std::to_string(item.RawValue()) + ")";
  std::string text;
  AppendNumber(text, value, 15);
  if (!item.MeasureUnit.empty()) text += " " + item.MeasureUnit;
  return text;
}

}  // namespace

LiveRecorder::LiveRecorder(LiveFeed& feed) : feed_(feed) {}

LiveRecorder::~LiveRecorder() { Stop(); }

bool LiveRecorder::Start(const std::string& path, const RecordingInfo& info) {
  Stop();
  // Cleared so the next recording's first sample again starts at 0 s.
  start_seconds_.reset();
  has_previous_ = false;
  gap_written_ = false;
  if (!writer_.Open(path, info)) return false;
  // The lambda captures this; the destructor's Stop removes it before the object is gone.
  listener_ = feed_.AddListener([this](const LiveSample& s) { Record(s); });
  return true;
}

bool LiveRecorder::Stop() {
  if (listener_ != 0) feed_.RemoveListener(listener_);
  listener_ = 0;
  // After a failure the writer is already closed, so this reports false.
  if (!writer_.IsOpen()) return !writer_.Failed();
  return writer_.Close();
}

void LiveRecorder::Record(const LiveSample& sample) {
  if (!writer_.IsOpen()) return;
  if (!start_seconds_) start_seconds_ = sample.seconds;
  LiveSample row = sample;
  row.seconds = sample.seconds - *start_seconds_;
  bool ok = true;
  // With the last row at 3.2 s and this one at 4.5 s, 1.3 > 1.0, so a gap row goes first;
  // gap_written_ skips it when MarkLinkLost already wrote one.
  if (has_previous_ && !gap_written_ && row.seconds - last_seconds_ > kGapSeconds) ok = writer_.Write(GapAfterLast());
  // The row is not attempted once the gap write failed.
  if (ok) ok = writer_.Write(row);
  last_seconds_ = row.seconds;
  last_wall_ms_ = row.wallMs;
  has_previous_ = true;
  // Cleared so that a later loss can be marked again.
  gap_written_ = false;
  // Stop removes this listener while it is being called; Perform walks a copy of the list, so that
  // loop is unaffected.
  if (!ok) Fail();
}

void LiveRecorder::MarkLinkLost() {
  if (!writer_.IsOpen() || !has_previous_ || gap_written_) return;
  gap_written_ = true;
  if (!writer_.Write(GapAfterLast())) Fail();
}

LiveSample LiveRecorder::GapAfterLast() const {
  LiveSample gap;
  gap.gap = true;
  // One millisecond after the last row keeps times increasing and puts the gap right after that
  // row.
  gap.wallMs = last_wall_ms_ + 1;
  gap.seconds = last_seconds_ + 0.001;
  for (double& v : gap.values) v = std::nan("");
  return gap;
}

void LiveRecorder::Fail() {
  Stop();
  if (onFailed) onFailed();
}

RecordingInfo DescribeRecording(TSerialDataModule& module, const std::string& port,
                                std::int64_t startWallMs) {
  RecordingInfo info;
  info.program = std::string("vzt905 ") + VZT_VERSION;
  const auto& record = module.IdentificationRecord();
  info.controller = ControllerDescription(module.Translator(), record) + " (";
  for (std::size_t i = 0; i < record.size(); ++i) {
    if (i) info.controller += ' ';
    // Each byte becomes two lower-case hex digits, separated by spaces: 0x01 0xAB gives "(01 ab)".
    AppendHex(info.controller, std::span(&record[i], 1));
  }
  info.controller += ")";
  info.port = port;
  info.startWallMs = startWallMs;
  info.job = module.Job();
  // Every TQorNumber component becomes a parameter line, in the module's component order.
  for (Component* c : module.Components())
    if (auto* n = dynamic_cast<TQorNumber*>(c)) info.parameters.emplace_back(n->Name(), ParameterValue(*n, module.Translator()));
  return info;
}

std::string DefaultRecordingFolder() {
  const std::string base = UserDataFolder();
  if (base.empty()) return {};
  const std::string folder = Utf8FromPath(PathFromUtf8(base) / "recordings");
  std::string error;
  // The error text is not used; failure just yields an empty path.
  return MakePrivateFolder(folder, error) ? folder : std::string();
}

std::string DefaultRecordingPath(std::int64_t wallMs) {
  const std::string folder = DefaultRecordingFolder();
  if (folder.empty()) return {};
  // Truncated to the whole second, so two starts within the same second get the same name.
  const std::time_t t = static_cast<std::time_t>(wallMs / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  char name[40];
  std::strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S.csv", &local);
  return Utf8FromPath(PathFromUtf8(folder) / name);
}

}  // namespace vzt
