#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/CliTexts.h"
#include "job/JobFields.h"

namespace vzt {

// The job's fields given on the command line, in the order given: "--customer TEXT", ...
using JobOptions = std::vector<std::pair<JobField, std::string>>;

// The field an option names ("--plate"), if it names one.
std::optional<JobField> JobFieldOfOption(const std::string& option);
// Why a field's text cannot be taken; false with `error` filled when it cannot.
bool CheckJobOption(JobField field, const std::string& text, CliMessage& error);
// The fields given replace those of `job`; the others stay.
void ApplyJobOptions(const JobOptions& options, JobDetails& job);

// The fields that are set, one line each on stdout ("customer: ..."), line breaks escaped.
void PrintJob(const JobDetails& job);

}  // namespace vzt
