/*
 * Turns Windows port records into SerialAdapter entries. ComPortAdapters keeps the records whose
 * name parses as a positive COM number and builds each adapter through AdapterOf, which takes the
 * USB id from the hardware ids and then the instance ids, and the serial from the instance ids.
 * The adapters are then sorted by that number. Fields pass through Field, so no tab or line break
 * reaches the tab-separated export.
 */
#include "serlink/ComPortAdapters.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vzt {

namespace {

// The longest port number Windows gives (COM256) with room to spare.
constexpr std::size_t kMaxPortDigits = 6;
constexpr std::size_t kUsbIdDigits = 4;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Returns the port number, ignoring case, or -1 when the name is not COM followed by one to
// kMaxPortDigits digits; com12 gives 12, while LPT1 and COM give -1.
long ComNumber(const std::string& name) {
  const std::string upper = Upper(name);
  if (!upper.starts_with("COM")) return -1;
  const std::string_view digits = std::string_view(upper).substr(3);
  if (digits.empty() || digits.size() > kMaxPortDigits) return -1;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
  return std::stol(std::string(digits));
}

// The four hex digits after key (VID_ or PID_) in an upper-case id, lower-cased as the USB
// ids are written; empty when they are not there.
std::string HexAfter(const std::string& id, std::string_view key) {
  const std::size_t at = id.find(key);
  // Also empty when fewer than four characters follow the key.
  if (at == std::string::npos || at + key.size() + kUsbIdDigits > id.size()) return {};
  std::string digits = id.substr(at + key.size(), kUsbIdDigits);
  for (char& c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return digits;
}

// A field of the export: one line, no tabs, which part the fields.
std::string Field(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

SerialAdapter AdapterOf(const ComPortRecord& record) {
  std::vector<std::string> ids = record.hardware_ids;
  ids.insert(ids.end(), record.instance_ids.begin(), record.instance_ids.end());
  SerialAdapter adapter;
  adapter.device = Field(record.port_name);
  adapter.usb_id = UsbIdOf(ids);
  adapter.manufacturer = Field(record.manufacturer);
  // The friendly name wins; the description is used only when it is empty.
  adapter.product = Field(record.friendly_name.empty() ? record.description : record.friendly_name);
  adapter.serial = Field(UsbSerialOf(record.instance_ids));
  adapter.driver = Field(record.service);
  return adapter;
}

}  // namespace

std::string UsbIdOf(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    const std::string upper = Upper(id);
    const std::string vendor = HexAfter(upper, "VID_");
    const std::string product = HexAfter(upper, "PID_");
    if (!vendor.empty() && !product.empty()) return vendor + ":" + product;
  }
  return {};
}

std::string UsbSerialOf(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    const std::string upper = Upper(id);
    // Skips ids that are not a USB device, and also interfaces of one, which carry &MI_.
    if (!upper.starts_with("USB\\VID_") || upper.find("&MI_") != std::string::npos) continue;
    const std::size_t slash = id.rfind('\\');
    // The part keeps its original case: USB\VID_0403&PID_6001\A12345 gives A12345. The first
    // matching id decides, even when its part is rejected.
    const std::string last = id.substr(slash + 1);
    return last.find('&') == std::string::npos ? last : std::string();
  }
  return {};
}

std::vector<SerialAdapter> ComPortAdapters(const std::vector<ComPortRecord>& records) {
  std::vector<std::pair<long, SerialAdapter>> found;
  for (const ComPortRecord& record : records)
    if (const long number = ComNumber(record.port_name); number > 0) found.emplace_back(number, AdapterOf(record));
  // Numeric order puts COM9 before COM10; stable_sort keeps record order among equal numbers.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SerialAdapter> adapters;
  for (auto& [number, adapter] : found) adapters.push_back(std::move(adapter));
  return adapters;
}

}  // namespace vzt
