#include "restorepoints/LoadVerification.h"

#include <set>
#include <vector>

#include "components/comm/QorConnection.h"
#include "components/data/SerialData.h"
#include "datamodule/ControllerCells.h"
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

// Configuration parameters in the order a load writes them: group 0, then group 1.
std::vector<TQorNumber*> InLoadOrder(TSerialDataModule& module) {
  std::vector<TQorNumber*> items;
  for (int group = 0; group < 2; ++group)
    for (Component* component : module.Components())
      if (auto* item = dynamic_cast<TQorNumber*>(component); item && !item->ReadOnly && item->DataGroup == group)
        items.push_back(item);
  return items;
}

// Parameters whose bits a later parameter of the load writes again (the priming time and
// the changeover speed share byte 223): the controller holds the later one's value, as
// every load leaves it, so the earlier one's file value is no measure of the load.
std::set<std::string, std::less<>> OverwrittenByTheLoad(TSerialDataModule& module) {
  std::set<std::string, std::less<>> overwritten;
  const std::vector<TQorNumber*> items = InLoadOrder(module);
  for (std::size_t i = 0; i < items.size(); ++i)
    for (std::size_t later = i + 1; later < items.size(); ++later)
      if (CellOf(*items[i]) == CellOf(*items[later]) && (items[i]->DataMask() & items[later]->DataMask()) != 0)
        overwritten.insert(items[i]->Name());
  return overwritten;
}

}  // namespace

LoadVerification VerifyAgainstController(TSerialDataModule& module,
                                         const std::filesystem::path& file) {
  LoadVerification verification;
  auto opened = ConfigurationFile::Open(file, verification.error);
  if (!opened) return verification;
  // With no link every read "succeeds" from the program's own values: no check at all.
  if (!module.LinkOpen()) {
    verification.error = "no controller connected";
    return verification;
  }
  // The check must see what the controller holds, not what the link kept of its writes.
  module.QorConnection()->ForgetLinkCache();
  if (const std::string failed = ReadBack(module); !failed.empty()) {
    verification.error = "could not read back " + failed;
    return verification;
  }
  if (!module.LinkOpen()) {
    verification.error = "the link was lost while reading back";
    return verification;
  }
  TCustomIniFile& ini = opened->Ini();
  verification.differences = Differences(
      module, [&ini](TQorNumber& item) { return FileValue(item, ini); }, HeldValue);
  const auto overwritten = OverwrittenByTheLoad(module);
  std::erase_if(verification.differences,
                [&](const ParameterDifference& d) { return overwritten.contains(d.name); });
  verification.compared = true;
  return verification;
}

}  // namespace vzt
