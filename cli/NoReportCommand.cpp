#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/ReportCommand.h"

namespace vzt {

// Builds without cairo and pango (the Windows cross-build) have no report.
int WriteReport(TSerialDataModule&, const CliTexts& texts, const std::string& file, const std::string&) {
  PrintError(texts.Get(CliText::ReportNotWritten, {file, "this build has no report"}));
  return kExitFailure;
}

}  // namespace vzt
