#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "datamodule/LoadOutcome.h"
#include "restorepoints/LoadVerification.h"
#include "restorepoints/RestorePointKeeper.h"

namespace vzt {

class TSerialDataModule;

struct VerifiedLoadRequest {
  std::filesystem::path file;
  RestoreReason before = RestoreReason::BeforeLoad;
  LoadOptions options;
  // The identification (hex) of the controller the file was kept from; empty: any. A
  // restore point of another controller is refused, nothing written.
  std::string belongsTo;
  // Asked when no restore point could be kept, with why; true goes on without one.
  std::function<bool(const std::string& why)> goOnWithoutPoint;
};

struct VerifiedLoadResult {
  enum class Kind {
    NotPaused,          // the refresher did not stop: nothing done
    ForeignPoint,       // the file belongs to another controller: nothing written
    NoPointCancelled,   // no restore point, and the user chose not to go on
    Ran,                // the load ran; see load and check
  };
  Kind kind = Kind::Ran;
  std::string connectedIdentification;  // hex, when a controller was connected
  StoreOutcome point;                   // the restore point kept before the load
  std::optional<RestorePoint> pointKept;  // that point, with its time, when one was kept
  LoadOutcome load;
  std::optional<LoadVerification> check;  // only after a load that reached a controller

  // The controller took the whole file (or, offline, the program did).
  bool Succeeded() const;
};

// The one load the windows and the command-line tool make: pause the live data, keep a
// restore point, load, read every parameter back from the controller and compare it with
// the file, then let the live data run again as it did.
VerifiedLoadResult RunVerifiedLoad(TSerialDataModule& module, RestorePointKeeper& keeper,
                                   const VerifiedLoadRequest& request);

}  // namespace vzt
