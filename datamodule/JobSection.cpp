/*
 * Moves a JobDetails into and out of the configuration file's job section, field by field,
 * escaping texts on the way out and unescaping and fitting them on the way in.
 */
#include "datamodule/JobSection.h"

#include <string>

#include "components/storage/CustomIniFile.h"
#include "datamodule/OwnFileKeys.h"
#include "job/JobEscaping.h"
#include "job/JobFields.h"

namespace vzt {

void WriteJobSection(const JobDetails& job, TCustomIniFile& ini) {
  if (job.Empty()) return;
  for (JobField field : kJobFields)
    if (const std::string& text = FieldText(job, field); !text.empty())
      ini.WriteString(kOwnFileJobSection, std::string(JobFieldKey(field)), EscapeForConfigurationFile(text));
}

std::optional<JobDetails> ReadJobSection(TCustomIniFile& ini) {
  if (!ini.SectionExists(kOwnFileJobSection)) return std::nullopt;
  JobDetails job;
  for (JobField field : kJobFields) {
    // A field the section lacks reads as empty text, so only a missing section yields nothing.
    const std::string stored = ini.ReadString(kOwnFileJobSection, std::string(JobFieldKey(field)), "");
    FieldText(job, field) = FittedJobText(field, UnescapeJobText(stored));
  }
  return job;
}

}  // namespace vzt
