#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "job/JobDetails.h"

namespace vzt {

// The five things a job says, in the order every file and window lists them.
enum class JobField { Customer, Plate, Vehicle, Installer, Notes };
inline constexpr std::array<JobField, 5> kJobFields = {JobField::Customer, JobField::Plate, JobField::Vehicle,
                                                       JobField::Installer, JobField::Notes};

// The field's name in every file and on the command line: "customer", "plate", ...
std::string_view JobFieldKey(JobField field);
std::optional<JobField> JobFieldOfKey(std::string_view key);

// The most characters (not bytes) a field holds: enough for a name or a plate, and for
// notes of a few paragraphs, while an index entry or a recording's header line stays small.
std::size_t JobFieldLimit(JobField field);

std::string& FieldText(JobDetails& job, JobField field);
const std::string& FieldText(const JobDetails& job, JobField field);

// Characters of a UTF-8 text; a malformed byte counts as one.
std::size_t CharacterCount(std::string_view text);

enum class JobFieldFault { None, TooLong, NotUtf8 };
// Whether a typed text fits the field: UTF-8 and within its limit.
JobFieldFault CheckJobField(JobField field, std::string_view text);

struct JobFault {
  JobField field = JobField::Customer;
  JobFieldFault fault = JobFieldFault::None;
};
// The first field that does not fit, if any.
std::optional<JobFault> FirstJobFault(const JobDetails& job);

// A field's text as read from a file someone may have edited: malformed sequences become
// U+FFFD, NUL bytes go, and the text is cut to the field's limit.
std::string FittedJobText(JobField field, std::string_view text);
JobDetails FittedJob(const JobDetails& job);

// One line for lists and titles: the fields that are set, notes left out, line breaks as
// blanks, joined by " · ".
std::string JobSummary(const JobDetails& job);

}  // namespace vzt
