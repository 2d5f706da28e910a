/*
 * Connects the job's command-line options to the job fields. It maps "--key" to a field, checks a
 * field's text and builds the message the tool reports, copies the given fields into a JobDetails,
 * and prints the fields that are set.
 */
#include "cli/JobOptions.h"

#include <cstdio>

#include "job/JobEscaping.h"

namespace vzt {

std::optional<JobField> JobFieldOfOption(const std::string& option) {
  if (!option.starts_with("--")) return std::nullopt;
  // Drops the two dashes; whether the remaining key names a field decides the result.
  return JobFieldOfKey(std::string_view(option).substr(2));
}

bool CheckJobOption(JobField field, const std::string& text, CliMessage& error) {
  const std::string option = "--" + std::string(JobFieldKey(field));
  switch (CheckJobField(field, text)) {
    case JobFieldFault::None: return true;
    case JobFieldFault::TooLong:
      // The message carries the option as typed, the field's limit and the text's character count.
      error = {CliText::JobTextTooLong,
               {option, std::to_string(JobFieldLimit(field)), std::to_string(CharacterCount(text))}};
      return false;
    case JobFieldFault::NotUtf8:
      error = {CliText::JobTextNotUtf8, {option}};
      return false;
  }
  // Reached only by a fault value outside the cases above, which counts as a refusal.
  return false;
}

void ApplyJobOptions(const JobOptions& options, JobDetails& job) {
  // A field given twice ends with the later text, since each assignment overwrites the one before.
  for (const auto& [field, text] : options) FieldText(job, field) = text;
}

// The index entry's escaping: one line a field, whatever was typed.
void PrintJob(const JobDetails& job) {
  // Fields are printed in kJobFields' order, not in the order they were given; empty ones are
  // skipped.
  for (JobField field : kJobFields)
    if (const std::string& text = FieldText(job, field); !text.empty())
      std::printf("%s: %s\n", std::string(JobFieldKey(field)).c_str(), EscapeForRestoreIndex(text).c_str());
}

}  // namespace vzt
