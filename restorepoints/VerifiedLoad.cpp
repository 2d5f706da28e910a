/*
 * Runs one load with the live refresher paused. RunVerifiedLoad records whether the refresher was
 * enabled, pauses it, and hands the work to LoadChecked, which refuses a file bound to another
 * controller, keeps a restore point, loads and reads back. The refresher's earlier state is
 * restored after every outcome of LoadChecked, but not after a failed pause. Succeeded then judges
 * the filled result.
 */
#include "restorepoints/VerifiedLoad.h"

#include "components/comm/DataRefresher.h"
#include "datamodule/SerialDataModule.h"
#include "platform/Utf8Path.h"

namespace vzt {

namespace {

// Looks the stored file up in that controller's list to get the point with its recorded time;
// nullopt when it is not listed.
std::optional<RestorePoint> FindPoint(const RestorePointKeeper& keeper, const std::string& identification,
                                      const std::filesystem::path& file) {
  for (const RestorePoint& point : keeper.Store().List(identification))
    if (point.file == file) return point;
  return std::nullopt;
}

bool PointKept(const StoreOutcome& outcome) {
  return outcome.kind == StoreOutcome::Kind::Stored || outcome.kind == StoreOutcome::Kind::SameAsNewest;
}

VerifiedLoadResult::Kind LoadChecked(TSerialDataModule& module, RestorePointKeeper& keeper,
                                     const VerifiedLoadRequest& request, VerifiedLoadResult& result) {
  const bool connected = ControllerConnected(module);
  if (connected) result.connectedIdentification = IdentificationHex(module.IdentificationRecord());
  // When no controller is connected the identification stays empty, so any nonempty belongsTo is
  // refused.
  if (!request.belongsTo.empty() && request.belongsTo != result.connectedIdentification)
    return VerifiedLoadResult::Kind::ForeignPoint;
  result.point = keeper.Take(module, request.before);
  if (PointKept(result.point)) {
    result.pointKept = FindPoint(keeper, result.connectedIdentification, result.point.file);
  } else if (connected && result.point.kind == StoreOutcome::Kind::Failed) {
    if (!request.goOnWithoutPoint || !request.goOnWithoutPoint(result.point.error))
      return VerifiedLoadResult::Kind::NoPointCancelled;
  }
  module.Load(Utf8FromPath(request.file), request.options);
  result.load = module.LastLoad();
  // Reading back happens only for an online load that ran to its end without a stop.
  if (result.load.online && result.load.stop == LoadOutcome::Stop::None) {
    result.check = VerifyAgainstController(module, request.file);
    // Some parameters loaded: the others were meant to keep what the controller holds.
    if (!request.options.only.empty())
      std::erase_if(result.check->differences,
                    [&](const ParameterDifference& d) { return !request.options.only.contains(d.name); });
  }
  return VerifiedLoadResult::Kind::Ran;
}

}  // namespace

bool VerifiedLoadResult::Succeeded() const {
  if (kind != Kind::Ran || !load.Complete()) return false;
  return !load.online || (check && check->Took());
}

VerifiedLoadResult RunVerifiedLoad(TSerialDataModule& module, RestorePointKeeper& keeper,
                                   const VerifiedLoadRequest& request) {
  VerifiedLoadResult result;
  TDataRefresher* refresher = module.DataRefresher();
  const bool wasEnabled = refresher->GetEnabled();
  if (!module.PauseRefresher()) {
    result.kind = VerifiedLoadResult::Kind::NotPaused;
    return result;  // the refresher stays stopped, as after any failed pause
  }
  result.kind = LoadChecked(module, keeper, request, result);
  refresher->SetEnabled(wasEnabled);
  return result;
}

}  // namespace vzt
