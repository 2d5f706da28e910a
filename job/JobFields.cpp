/*
 * Describes the five job fields with one table (key, character limit and member pointer) and
 * builds the checks, the repair and the one-line summary on it. Counting, checking and fitting all
 * walk the text with DecodeUtf8Char, where a length of 0 marks a malformed byte. Typed text is
 * refused by CheckJobField or FirstJobFault, while text read from a file is repaired by
 * FittedJobText or FittedJob instead.
 */
#include "job/JobFields.h"

#include "platform/StringResources.h"

namespace vzt {

namespace {

struct FieldRow {
  JobField field;
  std::string_view key;
  std::size_t limit;
  std::string JobDetails::*member;
};

// Rows are in the enum's order because RowOf indexes by the enumerator's value. A field that is
// added or moved must keep its row at the same position.
constexpr std::array<FieldRow, 5> kRows = {{
    {JobField::Customer, "customer", 80, &JobDetails::customer},
    {JobField::Plate, "plate", 40, &JobDetails::plate},
    {JobField::Vehicle, "vehicle", 80, &JobDetails::vehicle},
    {JobField::Installer, "installer", 80, &JobDetails::installer},
    {JobField::Notes, "notes", 1000, &JobDetails::notes},
}};

const FieldRow& RowOf(JobField field) { return kRows[static_cast<std::size_t>(field)]; }

// Takes the place of each malformed byte in FittedJobText.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kSummarySeparator = " \xC2\xB7 ";

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Char c = DecodeUtf8Char(text);
    // One malformed sequence is enough to refuse the whole text.
    if (c.length == 0) return false;
    text.remove_prefix(c.length);
  }
  return true;
}

// Line breaks and tabs as blanks, for a text that must stay on one line.
std::string OnOneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return out;
}

}  // namespace

std::string_view JobFieldKey(JobField field) { return RowOf(field).key; }

std::optional<JobField> JobFieldOfKey(std::string_view key) {
  for (const FieldRow& row : kRows)
    if (row.key == key) return row.field;
  return std::nullopt;
}

std::size_t JobFieldLimit(JobField field) { return RowOf(field).limit; }

std::string& FieldText(JobDetails& job, JobField field) { return job.*RowOf(field).member; }

const std::string& FieldText(const JobDetails& job, JobField field) { return job.*RowOf(field).member; }

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    const Utf8Char c = DecodeUtf8Char(text);
    // Skipping a single byte on a malformed sequence keeps the loop moving. "a", a stray 0xFF and
    // "b" count as 3.
    text.remove_prefix(c.length == 0 ? 1 : c.length);
    ++count;
  }
  return count;
}

JobFieldFault CheckJobField(JobField field, std::string_view text) {
  if (!IsUtf8(text)) return JobFieldFault::NotUtf8;
  if (CharacterCount(text) > JobFieldLimit(field)) return JobFieldFault::TooLong;
  return JobFieldFault::None;
}

std::optional<JobFault> FirstJobFault(const JobDetails& job) {
  for (JobField field : kJobFields)
    if (const JobFieldFault fault = CheckJobField(field, FieldText(job, field)); fault != JobFieldFault::None)
      return JobFault{field, fault};
  return std::nullopt;
}

std::string FittedJobText(JobField field, std::string_view text) {
  std::string out;
  std::size_t characters = 0;
  // The limit counts characters, not bytes: a 45-character plate keeps its first 40, and a
  // replacement character counts as one of them.
  while (!text.empty() && characters < JobFieldLimit(field)) {
    const Utf8Char c = DecodeUtf8Char(text);
    const bool malformed = c.length == 0;
    const std::size_t used = malformed ? 1 : c.length;
    // A malformed byte is consumed alone and replaced by three bytes, so the output can hold more
    // bytes than the input.
    const std::string_view piece = malformed ? kReplacement : text.substr(0, used);
    text.remove_prefix(used);
    // A skipped NUL does not count toward the limit.
    if (!malformed && c.code_point == 0) continue;  // a NUL would end the text in C strings
    out += piece;
    ++characters;
  }
  return out;
}

JobDetails FittedJob(const JobDetails& job) {
  JobDetails fitted;
  // The result starts empty, and every field is fitted into it, so nothing unfitted is carried
  // over.
  for (JobField field : kJobFields) FieldText(fitted, field) = FittedJobText(field, FieldText(job, field));
  return fitted;
}

std::string JobSummary(const JobDetails& job) {
  std::string summary;
  for (JobField field : kJobFields) {
    const std::string& text = FieldText(job, field);
    // Empty fields are skipped before the separator is added. Customer "A" with plate "B" and
    // nothing else gives "A · B", with no separator at either end.
    if (field == JobField::Notes || text.empty()) continue;
    if (!summary.empty()) summary += kSummarySeparator;
    summary += OnOneLine(text);
  }
  return summary;
}

}  // namespace vzt
