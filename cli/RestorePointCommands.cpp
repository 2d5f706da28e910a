/*
 * Runs the restore-point side of the tool: loads and restores guarded by a point kept beforehand
 * and a check afterwards, verify against a file, and the list of kept points. A keeper over the
 * default store takes the points and warns when it cannot. LoadVerified builds a request and
 * passes it to RunVerifiedLoad. It then turns the result's kind, load stop and check into messages
 * and an exit status. Verify and List read the controller and the store directly.
 */
#include "cli/RestorePointCommands.h"

#include <cstdio>
#include <filesystem>

#include "cli/CommandLine.h"
#include "cli/TerminalHost.h"
#include "datamodule/SerialDataModule.h"
#include "job/JobEscaping.h"
#include "job/JobFields.h"
#include "components/data/SerialData.h"
#include "restorepoints/LoadVerification.h"
#include "restorepoints/VerifiedLoad.h"
#include "platform/Utf8Path.h"

namespace vzt {

namespace {

// Example: "14.7" and "AFR" give "14.7 AFR"; an empty unit leaves the value as it is.
std::string WithUnit(const std::string& value, const std::string& unit) {
  return unit.empty() ? value : value + " " + unit;
}

// verify's lines on stdout, for scripts: the same words in every language.
void PrintDifferences(const std::vector<ParameterDifference>& differences) {
  // In each difference, a is the file's value and b the controller's.
  for (const auto& d : differences)
    std::printf("  %s (%s): file %s, controller %s\n", ToUtf8(d.caption).c_str(), d.key.c_str(),
                WithUnit(d.a, d.unit).c_str(), WithUnit(d.b, d.unit).c_str());
}

// After a load, on stderr for the person who loaded it.
void ReportDifferences(const CliTexts& texts, const std::vector<ParameterDifference>& differences) {
  // The same fields as PrintDifferences, but through the translated DifferenceLine text, on
  // stderr.
  for (const auto& d : differences)
    PrintMessage("  " + texts.Get(CliText::DifferenceLine, {ToUtf8(d.caption), d.key, WithUnit(d.a, d.unit),
                                                            WithUnit(d.b, d.unit)}));
}

}  // namespace

// The warning lambda captures texts by reference, so the CliTexts must outlive this object.
RestorePointCommands::RestorePointCommands(TSerialDataModule& module, const CliTexts& texts,
                                           bool withoutRestorePoint)
    : module_(module),
      texts_(texts),
      keeper_(RestorePointStore(RestorePointStore::DefaultRoot()), ProgramVersionText(),
              [&texts](const std::string& why) { PrintWarning(texts.Get(CliText::RestorePointsOff, {why})); }),
      without_restore_point_(withoutRestorePoint) {}

// Keeps a point with the Connect reason, so the controller's state as it was found can be restored
// later.
void RestorePointCommands::AfterConnect() { keeper_.Take(module_, RestoreReason::Connect); }

namespace {

// The controller a file was kept from, when it is one of the store's restore points.
std::string KeptFrom(const RestorePointStore& store, const std::string& file) {
  std::error_code ec;
  // Paths are compared after weakly_canonical, so a relative path or a differently written path to
  // a kept point still matches; errors are collected in ec rather than thrown. An empty result
  // means the file is not one of the store's points.
  const auto wanted = std::filesystem::weakly_canonical(file, ec);
  for (const RestorePoint& point : store.ListAll())
    if (std::filesystem::weakly_canonical(point.file, ec) == wanted) return point.identification;
  return {};
}

}  // namespace

// Each name must be a parameter the controller can write. The first unknown or read-only name
// prints an error and stops the whole load. The name stored is the one the parameter reports, not
// the text as typed.
bool RestorePointCommands::OnlyNames(const std::vector<std::string>& only, LoadOptions& options) const {
  for (const std::string& name : only) {
    TQorNumber* item = module_.FindParameter(name);
    if (!item || item->ReadOnly) {
      PrintError(texts_.Get(CliText::OnlyNeedsNames, {name}));
      return false;
    }
    options.only.insert(item->Name());
  }
  return true;
}

// ControllerUnreadable gets its own message and nothing more. Any other stop reports how far the
// load got, as parameters written out of the total, and where the point kept before the load lies.
// That lets the user restore it.
int RestorePointCommands::ReportStop(const VerifiedLoadResult& result) const {
  const LoadOutcome& load = result.load;
  if (load.stop == LoadOutcome::Stop::ControllerUnreadable) {
    PrintError(texts_.Get(CliText::ControllerUnreadable, {load.failedParameter}));
    return kExitFailure;
  }
  PrintError(texts_.Get(CliText::LoadStopped, {load.failedParameter, std::to_string(load.parametersWritten),
                                                std::to_string(load.parameters)}));
  if (result.pointKept)
    PrintMessage(texts_.Get(CliText::PointBefore, {result.pointKept->time, Utf8FromPath(result.pointKept->file)}));
  else
    PrintMessage(texts_.Get(CliText::NoPointBefore));
  return kExitFailure;
}

int RestorePointCommands::ReportCheck(const VerifiedLoadResult& result, const std::string& file) const {
  // Needs result.check to be set; LoadVerified calls this only after checking that.
  const LoadVerification& check = *result.check;
  if (!check.compared) {
    PrintError(texts_.Get(CliText::LoadNotVerified, {check.error}));
    return kExitFailure;
  }
  if (!check.Took()) {
    PrintError(texts_.Get(CliText::ParametersNotTaken, {std::to_string(check.differences.size()), file}));
    ReportDifferences(texts_, check.differences);
    return kExitFailure;
  }
  PrintMessage(texts_.Get(CliText::LoadVerified, {file}));
  // Even when every parameter took, the exit is a failure if the file was not read complete.
  return result.load.fileComplete ? kExitOk : kExitFailure;
}

// The steps run in order: resolve the --only names, find which controller the file was kept from
// (for restore only), then run the load. Each early failure returns before anything is written.
int RestorePointCommands::LoadVerified(const std::string& file, RestoreReason before,
                                       const std::vector<std::string>& only) {
  VerifiedLoadRequest request;
  request.file = PathFromUtf8(file);
  request.before = before;
  if (!OnlyNames(only, request.options)) return kExitFailure;
  // Only restore checks that a point belongs to the connected controller; a file that is not in
  // the store leaves belongsTo empty.
  if (before == RestoreReason::BeforeRestore) request.belongsTo = KeptFrom(keeper_.Store(), file);
  // Called when no point can be kept: unless the user allowed going on without one, the load is
  // refused.
  request.goOnWithoutPoint = [this](const std::string& why) {
    if (!without_restore_point_) {
      PrintError(texts_.Get(CliText::NoPointRefused, {why}));
      return false;
    }
    PrintWarning(texts_.Get(CliText::GoingOnWithoutPoint, {why}));
    return true;
  };
  const VerifiedLoadResult result = RunVerifiedLoad(module_, keeper_, request);
  switch (result.kind) {
    case VerifiedLoadResult::Kind::NotPaused:
    // These kinds end with failure and print no message of their own here.
    case VerifiedLoadResult::Kind::NoPointCancelled: return kExitFailure;
    case VerifiedLoadResult::Kind::ForeignPoint:
      PrintError(texts_.Get(CliText::ForeignPoint, {file, request.belongsTo, result.connectedIdentification}));
      return kExitFailure;
    case VerifiedLoadResult::Kind::Ran: break;
  }
  // An unreadable file returns without a message here, unlike the stops that ReportStop describes.
  if (result.load.stop == LoadOutcome::Stop::FileUnreadable) return kExitFailure;
  if (result.load.stop != LoadOutcome::Stop::None) return ReportStop(result);
  // When no check was made, the exit depends only on whether the file was read complete.
  if (!result.check) return result.load.fileComplete ? kExitOk : kExitFailure;
  return ReportCheck(result, file);
}

int RestorePointCommands::Verify(const std::string& file) {
  // The refresher must pause before the controller is read; if it cannot, the command fails
  // without comparing.
  if (!module_.PauseRefresher()) return kExitFailure;
  const LoadVerification verification = VerifyAgainstController(module_, file);
  if (!verification.compared) {
    PrintError(verification.error);
    return kExitFailure;
  }
  PrintDifferences(verification.differences);
  // The count is printed even when it is zero.
  PrintMessage(texts_.Get(CliText::ParametersDiffer, {std::to_string(verification.differences.size())}));
  return verification.Took() ? kExitOk : kExitFailure;
}

int RestorePointCommands::List(bool all) {
  const RestorePointStore& store = keeper_.Store();
  // With no controller connected there is no identification to filter by, so every controller's
  // points are listed, as with --all.
  const bool everyController = all || !ControllerConnected(module_);
  const auto points = everyController
                          ? store.ListAll()
                          : store.List(IdentificationHex(module_.IdentificationRecord()));
  for (const RestorePoint& p : points) {
    std::printf("%s  %-14s  %s  %s\n", p.time.c_str(), std::string(ReasonName(p.reason)).c_str(),
                p.identification.c_str(), Utf8FromPath(p.file).c_str());
    // The job summary is escaped as in the index, so that a line break in it cannot split the
    // listing's lines.
    if (!p.job.Empty()) std::printf("  job: %s\n", EscapeForRestoreIndex(JobSummary(p.job)).c_str());
  }
  // The message names the store's root, so the user sees which folder was searched.
  if (points.empty())
    PrintMessage(texts_.Get(CliText::NoRestorePoints, {Utf8FromPath(store.Root())}));
  return kExitOk;
}

}  // namespace vzt
