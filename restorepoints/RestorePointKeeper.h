#pragma once

#include <functional>
#include <string>

#include "restorepoints/RestorePointStore.h"

namespace vzt {

class TSerialDataModule;

// Takes the restore points of a running program, each from a fresh read of the controller.
// A failure to store one turns restore points off for the rest of the run and is reported
// once; from then on every Take fails with that reason, so the action it would protect can
// ask before it goes on without one. A controller that cannot be read fails that Take only.
class RestorePointKeeper {
 public:
  using Report = std::function<void(const std::string& why)>;

  RestorePointKeeper(RestorePointStore store, std::string version, Report report);

  // Reads the connected controller's configuration and keeps it; Skipped when no
  // controller is connected.
  StoreOutcome Take(TSerialDataModule& module, RestoreReason reason);

  bool Off() const { return off_; }
  const RestorePointStore& Store() const { return store_; }

 private:
  RestorePointStore store_;
  std::string version_;
  Report report_;
  bool off_ = false;
  std::string off_reason_;
};

// Whether the module has an open link to an accepted controller.
bool ControllerConnected(TSerialDataModule& module);

}  // namespace vzt
