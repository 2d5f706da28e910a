#pragma once

#include <optional>

#include "job/JobDetails.h"

namespace vzt {

class TCustomIniFile;

// The job in the configuration file: a section of its own, which readers of the original
// format skip as they skip any section they do not know. Only the fields that are set are written;
// an empty job writes nothing.
void WriteJobSection(const JobDetails& job, TCustomIniFile& ini);
// The file's job, its texts fitted to the fields; nothing when the file has no such section.
std::optional<JobDetails> ReadJobSection(TCustomIniFile& ini);

}  // namespace vzt
