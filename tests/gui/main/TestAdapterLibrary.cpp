// A communication library whose USB serial adapters are whatever the file named by
// VZT_TEST_ADAPTERS lists (the library's own line format), so that simulators on
// pseudo-terminals stand for adapters. The search tries them in the file's order.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "components/comm/SerialLink.h"
#include "serlink/QorSerialLink.h"
#include "serlink/SerialAdapters.h"

// Gives each entry point C linkage, so its symbol is the bare name, and default visibility, so the
// shared object exports it.
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Splits at every tab; getline yields no final empty field, so "a\tb\t" gives two fields and an
// empty line gives none.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

// Rereads the file on every call and keeps its line order; with VZT_TEST_ADAPTERS unset the empty
// path fails to open and the list is empty, and any line without exactly seven fields is skipped.
std::vector<vzt::SerialAdapter> Adapters() {
  std::vector<vzt::SerialAdapter> adapters;
  const char* file = std::getenv("VZT_TEST_ADAPTERS");
  std::ifstream in(file ? file : "");
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() == 7) adapters.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
  }
  return adapters;
}

// Copies at most size - 1 bytes and always terminates them, but returns the full length: 10
// characters into a buffer of 4 copies 3 and returns 10; a null buffer or size of 0 copies
// nothing, so a caller can ask for the length first.
int CopyOut(const std::string& text, char* buffer, int size) {
  if (buffer && size > 0) {
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<int>(text.size());
}

// The cast holds only for links made by _CreateClassInstance.
vzt::QorSerialLink* Of(vzt::TSerialLink* link) { return static_cast<vzt::QorSerialLink*>(link); }

}  // namespace

TEST_EXPORT vzt::TSerialLink* _CreateClassInstance() {
  // Only the adapter list and the candidate devices are replaced; every other service stays the
  // system's.
  vzt::LinkServices services = vzt::SystemLinkServices();
  services.adapters = &Adapters;
  // The int argument is ignored; the candidates are the listed devices in file order.
  services.candidates = [](int) {
    std::vector<std::string> devices;
    for (const vzt::SerialAdapter& adapter : Adapters()) devices.push_back(adapter.device);
    return devices;
  };
  // A failed allocation returns null instead of throwing out through the C entry point.
  return new (std::nothrow) vzt::QorSerialLink(std::move(services));
}

TEST_EXPORT void _DestroyClassInstance(vzt::TSerialLink* link) { delete Of(link); }

TEST_EXPORT bool _GetDLLVersion(vzt::FILE_VERSION_DATA* version) {
  if (!version) return false;
  *version = {4, 10, 0, 1};
  return true;
}

// Returns -1 for a null link, otherwise the device text's length as CopyOut gives it.
TEST_EXPORT int _GetLinkDevice(vzt::TSerialLink* link, char* buffer, int size) {
  return link ? CopyOut(Of(link)->Device(), buffer, size) : -1;
}

TEST_EXPORT int _ListSerialAdapters(char* buffer, int size) {
  return CopyOut(vzt::AdapterLines(Adapters()), buffer, size);
}

// A null device is passed on as an empty string, as in _UseLinkDevice.
TEST_EXPORT void _PreferLinkDevice(vzt::TSerialLink* link, const char* device) {
  if (link) Of(link)->PreferDevice(device ? device : "");
}

TEST_EXPORT void _UseLinkDevice(vzt::TSerialLink* link, const char* device) {
  if (link) Of(link)->UseDevice(device ? device : "");
}
