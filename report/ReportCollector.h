#pragma once

#include <chrono>
#include <vector>

#include "job/JobDetails.h"
#include "recorder/LiveSample.h"
#include "report/ReportData.h"

namespace vzt {

class RestorePointStore;
class TSerialDataModule;

// Where a report's contents come from besides the data module.
struct ReportSources {
  JobDetails job;  // empty: the data module's job
  const RestorePointStore* store = nullptr;          // none: the differences are left out
  const std::vector<LiveSample>* recording = nullptr;  // none or empty: no chart
  std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

// Everything the report shows, in the data module's interface language: the values as the
// module holds them, the differences from the controller's newest restore point, the last
// minute of the recording's lambda voltage. The windows and the command-line tool both
// build their reports with it.
ReportData CollectReportData(TSerialDataModule& module, const ReportSources& sources);

// The lambda voltage of the last `seconds` of a recording, timed from the start of that
// span; a gap in the recording breaks the line.
std::vector<LambdaPoint> LastLambdaSpan(const std::vector<LiveSample>& samples, double seconds);

}  // namespace vzt
