/*
 * Gathers the report's data from the controller, the default restore-point store and an optional
 * recording file, and writes it as a PDF. A write failure is reported together with the writer's
 * error text.
 */
#include "cli/ReportCommand.h"

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "recorder/CsvRecordingReader.h"
#include "report/ReportCollector.h"
#include "report/ReportDocument.h"
#include "restorepoints/RestorePointStore.h"

namespace vzt {

// The job is left empty: the command line has no way to type one yet.
int WriteReport(TSerialDataModule& module, const CliTexts& texts, const std::string& file,
                const std::string& recording) {
  const RestorePointStore store(RestorePointStore::DefaultRoot());
  // An empty path gives an empty Recording, so sources.recording points at an empty sample list
  // rather than at nothing.
  const Recording recorded = recording.empty() ? Recording{} : ReadRecording(recording);
  ReportSources sources;
  sources.store = &store;
  sources.recording = &recorded.samples;
  const ReportDocument document(CollectReportData(module, sources));
  std::string error;
  if (!document.WritePdf(file, error)) {
    PrintError(texts.Get(CliText::ReportNotWritten, {file, error}));
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace vzt
