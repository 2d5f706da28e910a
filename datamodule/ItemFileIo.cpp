#include "datamodule/ItemFileIo.h"

#include <string>

#include "components/data/SerialData.h"
#include "components/storage/CustomIniFile.h"
#include "datamodule/OwnFileKeys.h"

namespace vzt {

namespace {

// The file's shared key gives NPassiPrimoMagroPower the value of NPassiTestMagroPower; the
// key right after it, our own, carries the first one's value. Files without it load as
// they always did.
constexpr const char* kOwnKeyItem = "NPassiPrimoMagroPower";

// Runs `io` on the item with its file key replaced by our own key for it.
template <typename Io>
bool WithOwnKey(TQorSerialData& item, Io io) {
  const std::string kept = item.FileKeyName;
  item.FileKeyName = kOwnFileKeyPrimoMagroPower;
  const bool ok = io();
  item.FileKeyName = kept;
  return ok;
}

bool HasOwnKey(const TQorSerialData& item) { return item.Name() == kOwnKeyItem; }

}  // namespace

bool WriteItemToFile(TQorSerialData& item, TCustomIniFile& ini) {
  if (!item.WriteToFile(&ini)) return false;
  if (!HasOwnKey(item)) return true;
  return WithOwnKey(item, [&] { return item.WriteToFile(&ini); });
}

bool ReadItemFromFile(TQorSerialData& item, TCustomIniFile& ini) {
  if (HasOwnKey(item) && ini.ValueExists(item.FileSection, kOwnFileKeyPrimoMagroPower))
    return WithOwnKey(item, [&] { return item.ReadFromFile(&ini); });
  return item.ReadFromFile(&ini);
}

}  // namespace vzt
