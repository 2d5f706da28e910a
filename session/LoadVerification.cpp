#include "session/LoadVerification.h"

#include "components/comm/Qorconnection.h"
#include "components/data/SerialData.h"
#include "datamodule/SerialDataModule.h"

namespace vzt {

namespace {

// Forced reads of every configuration parameter; the names of those that failed.
std::string ReadBack(TSerialDataModule& module) {
  std::string failed;
  for (Component* component : module.Components()) {
    auto* item = dynamic_cast<TQorNumber*>(component);
    if (!item || !item->ByAddress || item->ReadOnly) continue;
    if (!item->Load()) failed += (failed.empty() ? "" : ", ") + item->Name();
  }
  return failed;
}

}  // namespace

LoadVerification VerifyAgainstController(TSerialDataModule& module,
                                         const std::filesystem::path& file) {
  LoadVerification verification;
  auto opened = ConfigurationFile::Open(file, verification.error);
  if (!opened) return verification;
  // With no link every read "succeeds" from the program's own values: no check at all.
  if (!module.QorConnection()->LinkOpen()) {
    verification.error = "no controller connected";
    return verification;
  }
  // The check must see what the controller holds, not what the link kept of its writes.
  module.QorConnection()->ForgetLinkCache();
  if (const std::string failed = ReadBack(module); !failed.empty()) {
    verification.error = "could not read back " + failed;
    return verification;
  }
  if (!module.QorConnection()->LinkOpen()) {
    verification.error = "the link was lost while reading back";
    return verification;
  }
  TCustomIniFile& ini = opened->Ini();
  verification.differences = Differences(
      module, [&ini](TQorNumber& item) { return FileValue(item, ini); }, HeldValue);
  verification.compared = true;
  return verification;
}

}  // namespace vzt
