#include "restorepoints/RestorePointKeeper.h"

#include "components/comm/QorConnection.h"
#include "datamodule/SerialDataModule.h"

namespace vzt {

RestorePointKeeper::RestorePointKeeper(RestorePointStore store, std::string version, Report report)
    : store_(std::move(store)), version_(std::move(version)), report_(std::move(report)) {}

bool ControllerConnected(TSerialDataModule& module) {
  TQorConnection* connection = module.QorConnection();
  return connection && connection->LinkOpen();
}

StoreOutcome RestorePointKeeper::Take(TSerialDataModule& module, RestoreReason reason) {
  StoreOutcome outcome;
  outcome.kind = StoreOutcome::Kind::Skipped;
  if (!ControllerConnected(module)) return outcome;
  outcome.kind = StoreOutcome::Kind::Failed;
  // Off: each action it would have protected hears it again, so it can ask the user.
  if (off_) {
    outcome.error = off_reason_;
    return outcome;
  }
  // What the program holds may be stale (a bit the controller learnt since the last read).
  std::string unread;
  if (!module.RefreshFromController(&unread)) {
    outcome.error = "the controller could not be read (" + unread + ")";
    return outcome;
  }
  RestorePointRequest request;
  request.reason = reason;
  request.identification = IdentificationHex(module.IdentificationRecord());
  request.port = module.LinkDevice();
  request.version = version_;
  request.job = module.Job();
  if (!module.ExportConfigurationText(request.configurationText)) {
    outcome.kind = StoreOutcome::Kind::Failed;
    outcome.error = "the configuration could not be written as text";
  } else {
    outcome = store_.Store(request);
  }
  if (outcome.kind == StoreOutcome::Kind::Failed) {
    off_ = true;
    off_reason_ = outcome.error;
    if (report_) report_(outcome.error);
  }
  return outcome;
}

}  // namespace vzt
