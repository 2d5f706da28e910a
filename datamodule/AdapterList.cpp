/*
 * Turns the communication library's tab-separated adapter list into AdapterEntry records, finds an
 * adapter again either by device path or by its identity, and formats entries for the `ports` and
 * `info` output. It also reads and writes the last-used adapter in the program's settings store.
 * ParseAdapterText produces the vector that FindAdapterEntry and FindSameAdapter search.
 * RememberedAdapter and RememberAdapter each set the settings key, do one load or save, then clear
 * the key name again.
 */
#include "datamodule/AdapterList.h"

#include <sstream>

#include "components/storage/ProgramSettings.h"
#include "components/storage/QorRegistryData.h"

namespace vzt {

namespace {

constexpr std::size_t kFields = 7;

// Always yields at least one field, and a trailing tab adds an empty one: "a\tb\t" gives "a", "b",
// "". On the last field tab is npos, so tab - start is larger than the remaining length and substr
// takes the rest of the line.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

}  // namespace

std::vector<AdapterEntry> ParseAdapterText(const std::string& text) {
  std::vector<AdapterEntry> adapters;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = SplitTabs(line);
    // Seven fields are needed so that f[0] to f[6] exist; fields past the seventh are ignored, and
    // a line whose device field is empty is dropped.
    if (f.size() < kFields || f[0].empty()) continue;
    adapters.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
  }
  return adapters;
}

const AdapterEntry* FindAdapterEntry(const std::vector<AdapterEntry>& adapters, const std::string& device) {
  if (device.empty()) return nullptr;
  for (const AdapterEntry& adapter : adapters)
    if (adapter.device == device || adapter.by_id == device) return &adapter;
  return nullptr;
}

const AdapterEntry* FindSameAdapter(const std::vector<AdapterEntry>& adapters, const AdapterEntry& known) {
  if (!known.by_id.empty())
    if (const AdapterEntry* same = FindAdapterEntry(adapters, known.by_id)) return same;
  // With no serial number left to compare, the old node path is the only identity, matched against
  // both device and by_id.
  if (known.serial.empty()) return FindAdapterEntry(adapters, known.device);
  // Another unit may have taken the old node: only the serial number tells.
  for (const AdapterEntry& adapter : adapters)
    if (adapter.serial == known.serial && adapter.usb_id == known.usb_id) return &adapter;
  return nullptr;
}

std::string AdapterLine(const AdapterEntry& adapter, bool used_last) {
  std::string line = used_last ? "* " : "  ";
  line += adapter.device + "  " + OrDash(adapter.usb_id) + "  " + OrDash(adapter.product);
  line += "  serial " + OrDash(adapter.serial) + "  " + OrDash(adapter.driver);
  if (!adapter.by_id.empty()) line += "  " + adapter.by_id;
  return line;
}

std::string AdapterDescription(const AdapterEntry& adapter) {
  std::string text = OrDash(adapter.product);
  if (!adapter.manufacturer.empty()) text += " (" + adapter.manufacturer + ")";
  text += ", USB " + OrDash(adapter.usb_id);
  if (!adapter.serial.empty()) text += ", serial " + adapter.serial;
  if (!adapter.driver.empty()) text += ", driver " + adapter.driver;
  return text;
}

std::string RememberedAdapter() {
  TQorRegistryData settings;
  settings.SetKeyName(kSettingsKey);
  // The default is set before LoadData, so a missing entry reads back as kNoAdapter and is then
  // returned as an empty string.
  settings.SetStringData(kAdapterSetting, kNoAdapter);
  settings.LoadData();
  const std::string saved = settings.GetStringData(kAdapterSetting);
  settings.SetKeyName("");  // reading only: nothing to write back
  return saved == kNoAdapter ? std::string() : saved;
}

void RememberAdapter(const std::string& device) {
  TQorRegistryData settings;
  settings.SetKeyName(kSettingsKey);
  settings.SetStringData(kAdapterSetting, device);
  settings.SaveData();
  settings.SetKeyName("");  // written once here, not again on destruction
}

}  // namespace vzt
