#include "restorepoints/RestorePointStore.h"


#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <regex>
#include <system_error>

#include "configfile/Container.h"
#include "configfile/MessageSink.h"
#include "configfile/TextBuffer.h"
#include "job/JobEscaping.h"
#include "job/JobFields.h"
#include "platform/PrivateFiles.h"
#include "platform/ScratchFile.h"
#include "platform/UserFolders.h"
#include "platform/Utf8Path.h"
#include "platform/WholeFile.h"

namespace vzt {

namespace fs = std::filesystem;

namespace {

// Room for a job whose every character is escaped.
constexpr std::size_t kMaxIndexSize = 16384;
const char* const kContainerExtension = ".qcf";
const char* const kIndexExtension = ".idx";

class SilentMessages : public MessageSink {
 public:
  void ShowMessage(std::u16string_view, std::u16string_view) override {}
};

// The names this store gives its files: rp-<date>-<time>-<ms>[-<n>].qcf|.idx.
bool IsOurs(const fs::path& file) {
  static const std::regex kName(R"(rp-[0-9]{8}-[0-9]{6}-[0-9]{3}(-[0-9]{1,4})?\.(qcf|idx))");
  return std::regex_match(file.filename().string(), kName);
}

bool IsHex(std::string_view text) {
  return !text.empty() && text.size() <= 64 &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::tm UtcOf(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return utc;
}

int MillisecondsOf(std::chrono::system_clock::time_point now) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  return static_cast<int>(ms.count() % 1000);
}

std::string TimeText(std::chrono::system_clock::time_point now) {
  const std::tm utc = UtcOf(now);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                MillisecondsOf(now));
  return text;
}

// The index time's digits in three groups: "2026-12-12T17:13:00.123Z" names its files
// "rp-20261212-171300-123".
std::string BaseName(std::chrono::system_clock::time_point now) {
  std::string name = "rp-";
  for (char c : TimeText(now)) {
    if (c == 'T' || c == '.') name += '-';
    else if (c >= '0' && c <= '9') name += c;
  }
  return name;
}

// A base name no point of the folder uses yet.
std::string FreeBaseName(const fs::path& folder, std::chrono::system_clock::time_point now) {
  const std::string base = BaseName(now);
  std::error_code ec;
  for (int n = 0; n < 10000; ++n) {
    const std::string name = n == 0 ? base : base + "-" + std::to_string(n);
    if (!fs::exists(folder / (name + kContainerExtension), ec) &&
        !fs::exists(folder / (name + kIndexExtension), ec))
      return name;
  }
  return {};
}

// The index entry through a temporary file beside it and a rename: listed whole or not at all.
std::string WriteIndex(const fs::path& target, std::string_view text) {
  std::string error;
  WritePrivateFileAtomically(Utf8FromPath(target), text, error);
  return error;
}

// The configuration's plain text in a scratch file, for the encryption.
class PlainText {
 public:
  explicit PlainText(std::string_view text) : file_("_rp") {
    std::string error;
    written_ = file_.Created() && WritePrivateFileAtomically(file_.Path(), text, error, FileSync::Unsynced);
  }

  bool Written() const { return written_; }
  const std::string& Path() const { return file_.Path(); }

 private:
  ScratchFile file_;
  bool written_ = false;
};

std::string SequenceLine(std::uint64_t sequence) {
  return sequence == 0 ? std::string() : "sequence=" + std::to_string(sequence) + "\n";
}

constexpr std::string_view kJobKeyPrefix = "job.";

// "job.customer=..." for each field that is set; the values escaped onto one line.
std::string JobLines(const JobDetails& job) {
  std::string lines;
  for (JobField field : kJobFields)
    if (const std::string& text = FieldText(job, field); !text.empty())
      lines += std::string(kJobKeyPrefix) + std::string(JobFieldKey(field)) + "=" + EscapeForRestoreIndex(text) + "\n";
  return lines;
}

// A job line of an index entry; false when the key is not one.
bool ReadJobLine(std::string_view key, std::string_view value, JobDetails& job) {
  if (!key.starts_with(kJobKeyPrefix)) return false;
  if (const auto field = JobFieldOfKey(key.substr(kJobKeyPrefix.size())))
    FieldText(job, *field) = FittedJobText(*field, UnescapeJobText(value));
  return true;
}

std::string IndexText(const RestorePoint& point) {
  return "time=" + point.time + "\n" + SequenceLine(point.sequence) + "reason=" + std::string(ReasonName(point.reason)) +
         "\nidentification=" + point.identification + "\nport=" + point.port +
         "\nversion=" + point.version + "\nfile=" + point.file.filename().string() + "\n" + JobLines(point.job);
}

// One line's value cut to what an index entry holds: no line breaks, a sane length.
std::string Clean(std::string_view value) {
  std::string out;
  for (char c : value.substr(0, 256)) out += (c == '\n' || c == '\r') ? ' ' : c;
  return out;
}

// Plain decimal digits that fit; anything else (a sign, garbage, an overflow) counts as no
// number, so the entry sorts with those written before points were numbered.
std::uint64_t SequenceFrom(std::string_view value) {
  std::uint64_t sequence = 0;
  const char* end = value.data() + value.size();
  const auto [stop, ec] = std::from_chars(value.data(), end, sequence);
  if (value.empty() || value.front() < '0' || value.front() > '9' || ec != std::errc() ||
      stop != end)
    return 0;
  return sequence;
}

std::optional<RestorePoint> ReadIndex(const fs::path& index) {
  const FileReadResult read = ReadWholeFile(Utf8FromPath(index), kMaxIndexSize);
  if (read.status != FileReadStatus::Ok) return std::nullopt;
  const std::string& text = read.content;
  RestorePoint point;
  point.index = index;
  bool hasReason = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);  // an entry saved by a Windows editor
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    if (ReadJobLine(key, value, point.job)) continue;
    if (key == "time") point.time = value;
    else if (key == "sequence") point.sequence = SequenceFrom(value);
    else if (key == "identification") point.identification = value;
    else if (key == "port") point.port = value;
    else if (key == "version") point.version = value;
    else if (key == "file") {
      // A plain name beside the index: pruning removes this file, so an entry must never
      // point out of the folder.
      // Windows takes \ for a folder and C: for a drive as well.
      if (value.empty() || value.find_first_of("/\\:") != std::string_view::npos || value == "." ||
          value == "..")
        return std::nullopt;
      point.file = index.parent_path() / PathFromUtf8(value);
    }
    else if (key == "reason") {
      const auto reason = ReasonFromName(value);
      if (!reason) return std::nullopt;
      point.reason = *reason;
      hasReason = true;
    }
  }
  // The store names both files of a point alike: an entry naming another point's file would
  // have pruning remove that point's file with its own.
  std::error_code ec;
  if (point.time.empty() || !hasReason ||
      point.file.filename() != index.stem().string() + kContainerExtension ||
      !fs::is_regular_file(point.file, ec))
    return std::nullopt;
  return point;
}

// By number; entries without one come after every numbered entry, among themselves by time.
bool NewerFirst(const RestorePoint& a, const RestorePoint& b) {
  if (a.sequence != b.sequence) return a.sequence > b.sequence;
  if (a.time != b.time) return a.time > b.time;
  return a.file.filename() > b.file.filename();
}

bool ByTimeFirst(const RestorePoint& a, const RestorePoint& b) {
  if (a.time != b.time) return a.time > b.time;
  return a.file > b.file;
}

std::vector<RestorePoint> PointsIn(const fs::path& folder) {
  std::vector<RestorePoint> points;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (path.extension() != kIndexExtension || !IsOurs(path)) continue;
    if (auto point = ReadIndex(path)) points.push_back(std::move(*point));
  }
  std::sort(points.begin(), points.end(), NewerFirst);
  return points;
}

// One past the highest number in the folder; at the very top the new point shares the
// number and its time decides.
std::uint64_t NextSequence(const std::vector<RestorePoint>& newestFirst) {
  const std::uint64_t highest = newestFirst.empty() ? 0 : newestFirst.front().sequence;
  return highest == std::numeric_limits<std::uint64_t>::max() ? highest : highest + 1;
}

// Numbers of different controllers say nothing about each other: each controller's points
// keep their own order, and the lists are interleaved by the time of their next point.
std::vector<RestorePoint> Interleaved(std::vector<std::vector<RestorePoint>> lists) {
  std::vector<RestorePoint> all;
  std::vector<std::size_t> next(lists.size(), 0);
  for (;;) {
    std::optional<std::size_t> pick;
    for (std::size_t i = 0; i < lists.size(); ++i) {
      if (next[i] == lists[i].size()) continue;
      if (!pick || ByTimeFirst(lists[i][next[i]], lists[*pick][next[*pick]])) pick = i;
    }
    if (!pick) return all;
    all.push_back(std::move(lists[*pick][next[*pick]++]));
  }
}

bool HoldsText(const fs::path& container, std::string_view text) {
  TextBuffer buffer;
  return decrypt(container, buffer) && buffer.Text() == text;
}

}  // namespace

RestorePointStore::RestorePointStore(fs::path root, std::size_t keep)
    : root_(std::move(root)), keep_(keep) {}

fs::path RestorePointStore::DefaultRoot() {
  const std::string base = UserDataFolder();
  if (base.empty()) return {};
  return PathFromUtf8(base) / "restore-points";
}

fs::path RestorePointStore::FolderOf(std::string_view identification) const {
  return root_ / std::string(identification);
}

StoreOutcome RestorePointStore::Store(const RestorePointRequest& request,
                                      std::chrono::system_clock::time_point now) {
  StoreOutcome outcome;
  if (root_.empty()) {
    outcome.error = "no folder for them (neither XDG_DATA_HOME nor HOME is set)";
    return outcome;
  }
  if (!IsHex(request.identification)) {
    outcome.error = "the controller's identification is unknown";
    return outcome;
  }
  const fs::path folder = FolderOf(request.identification);
  // The configurations are the customer's: the folders and files are the user's alone.
  if (!MakePrivateFolder(Utf8FromPath(root_), outcome.error) ||
      !MakePrivateFolder(Utf8FromPath(folder), outcome.error))
    return outcome;
  auto points = PointsIn(folder);
  if (!points.empty() && HoldsText(points.front().file, request.configurationText)) {
    RestorePoint& newest = points.front();
    newest.time = TimeText(now);
    // A request without a job (a connect before anyone typed one) leaves the point's.
    if (!request.job.Empty()) newest.job = FittedJob(request.job);
    if (std::string error = WriteIndex(newest.index, IndexText(newest)); !error.empty()) {
      outcome.error = error;
      return outcome;
    }
    outcome.kind = StoreOutcome::Kind::SameAsNewest;
    outcome.file = newest.file;
    return outcome;
  }

  const std::string base = FreeBaseName(folder, now);
  if (base.empty()) {
    outcome.error = Utf8FromPath(folder) + ": no free name";
    return outcome;
  }
  RestorePoint point;
  point.file = folder / (base + kContainerExtension);
  point.index = folder / (base + kIndexExtension);
  point.time = TimeText(now);
  point.sequence = NextSequence(points);
  point.reason = request.reason;
  point.identification = request.identification;
  point.port = Clean(request.port);
  point.version = Clean(request.version);
  point.job = FittedJob(request.job);

  PlainText plain(request.configurationText);
  if (!plain.Written()) {
    outcome.error = "the temporary folder cannot be written";
    return outcome;
  }
  SilentMessages quiet;
  if (const auto result = encrypt(PathFromUtf8(plain.Path()), point.file, quiet, FileAccess::OwnerOnly); !result) {
    outcome.error = Utf8FromPath(point.file) + ": " + std::string(DescribeContainerFault(result.fault));
    return outcome;
  }
  // The index comes last: a point is listed only once both of its files are complete.
  if (std::string error = WriteIndex(point.index, IndexText(point)); !error.empty()) {
    std::error_code ec;
    fs::remove(point.file, ec);
    outcome.error = error;
    return outcome;
  }
  Prune(folder, point.file);
  outcome.kind = StoreOutcome::Kind::Stored;
  outcome.file = point.file;
  return outcome;
}

// The point just stored counts as the newest even where its number could not outrank
// another's (an entry already at the highest number there is).
void RestorePointStore::Prune(const fs::path& folder, const fs::path& stored) const {
  auto points = PointsIn(folder);
  std::stable_partition(points.begin(), points.end(),
                        [&stored](const RestorePoint& p) { return p.file == stored; });
  std::error_code ec;
  for (std::size_t i = keep_; i < points.size(); ++i) {
    fs::remove(points[i].index, ec);
    fs::remove(points[i].file, ec);
  }
}

std::vector<RestorePoint> RestorePointStore::List(std::string_view identification) const {
  if (root_.empty() || !IsHex(identification)) return {};
  return PointsIn(FolderOf(identification));
}

std::vector<RestorePoint> RestorePointStore::ListAll() const {
  std::vector<std::vector<RestorePoint>> lists;
  std::error_code ec;
  if (root_.empty()) return {};
  for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_directory(ec) || !IsHex(it->path().filename().string())) continue;
    lists.push_back(PointsIn(it->path()));
  }
  return Interleaved(std::move(lists));
}

}  // namespace vzt
