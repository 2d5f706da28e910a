#pragma once

#include <functional>
#include <string>

#include "session/RestorePointStore.h"

namespace vzt {

class TSerialDataModule;

// Takes the restore points of a running program. It never stops the action it protects:
// the first failure turns restore points off for the rest of the run and is reported once.
class RestorePointKeeper {
 public:
  using Report = std::function<void(const std::string& why)>;

  RestorePointKeeper(RestorePointStore store, std::string version, Report report);

  // Keeps the configuration the module holds for the connected controller; nothing when
  // no controller is connected or restore points are off.
  StoreOutcome Take(TSerialDataModule& module, RestoreReason reason);

  bool Off() const { return off_; }
  const RestorePointStore& Store() const { return store_; }

 private:
  RestorePointStore store_;
  std::string version_;
  Report report_;
  bool off_ = false;
};

// Whether the module has an open link to an accepted controller.
bool ControllerConnected(TSerialDataModule& module);

}  // namespace vzt
