// Finding an adapter by a device name, and the adapters as the library's export gives them;
// the same on every system.
#include <algorithm>

#include "serlink/SerialAdapters.h"

namespace vzt {

namespace {

#ifdef _WIN32
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Windows takes com3 for COM3.
bool SameDeviceName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}
#else
bool SameDeviceName(const std::string& a, const std::string& b) { return a == b; }
#endif

}  // namespace

const SerialAdapter* FindAdapter(const std::vector<SerialAdapter>& adapters, const std::string& device) {
  for (const SerialAdapter& adapter : adapters)
    if (SameDeviceName(adapter.device, device) || (!adapter.by_id.empty() && adapter.by_id == device))
      return &adapter;
  return nullptr;
}

std::string AdapterLines(const std::vector<SerialAdapter>& adapters) {
  std::string text;
  for (const SerialAdapter& a : adapters) {
    for (const std::string* field : {&a.device, &a.by_id, &a.usb_id, &a.manufacturer, &a.product, &a.serial}) {
      text += *field;
      text += '\t';
    }
    text += a.driver;
    text += '\n';
  }
  return text;
}

}  // namespace vzt
