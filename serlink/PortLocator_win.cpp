/*
 * Lists the serial devices to try for a port index on Windows. A COM port index maps to exactly
 * one name. The USB index maps to the SERQOR_DEVICE value alone when it is set. Otherwise it maps
 * to every COM port the registry lists, in numeric order. When the registry lists none, COM1
 * through COM32 are tried instead. SystemCandidateDevices gathers the environment and registry
 * facts, and CandidateDevices turns them into names without touching the system.
 */
#include "serlink/PortLocator.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/WinText.h"

namespace vzt {

namespace {

// Searched when the system lists no serial ports.
constexpr int kProbedComPorts = 32;

// The number of a name such as COM12, or -1.
long ComNumber(const std::string& name) {
  // The name must be "COM" plus one to six digits, which keeps the value well within a long. The
  // prefix compares without case, so "com3" gives 3, while "COMX" and "COM" give -1.
  if (name.size() < 4 || name.size() > 9) return -1;
  if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(), 3, "COM", 3) != CSTR_EQUAL)
    return -1;
  long value = 0;
  for (std::size_t i = 3; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    value = value * 10 + (name[i] - '0');
  }
  return value;
}

// The ports the system has, as it lists them under HARDWARE\DEVICEMAP\SERIALCOMM.
std::vector<std::string> SystemComPorts() {
  std::vector<std::string> names;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return names;
  for (DWORD i = 0;; ++i) {
    wchar_t value_name[256];
    DWORD name_size = 256;
    wchar_t data[64] = {};
    // The buffer starts zeroed and is offered one character short, so a value that fills it still
    // ends in a terminator.
    DWORD data_size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    const LSTATUS status = RegEnumValueW(key, i, value_name, &name_size, nullptr, &type,
                                         reinterpret_cast<BYTE*>(data), &data_size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    // Entries that fail, for example because they are too long for the buffers, or that are not
    // strings are skipped, and the enumeration goes on to the next index.
    if (status == ERROR_SUCCESS && type == REG_SZ) names.push_back(Utf8FromWide(data));
  }
  RegCloseKey(key);
  return names;
}

}  // namespace

// On Windows dev_entries holds the system's COM port names.
std::vector<std::string> CandidateDevices(int port, const DeviceScene& scene) {
  // The name is the index plus one, so an index of 2 names COM3.
  if (port >= kFirstComPort && port <= kLastComPort) return {"COM" + std::to_string(port + 1)};
  if (port != kUsbPort) return {};
  if (!scene.env_device.empty()) return {scene.env_device};
  std::vector<std::pair<long, std::string>> found;
  for (const std::string& name : scene.dev_entries)
    if (const long number = ComNumber(name); number > 0) found.emplace_back(number, name);
  if (found.empty())
    for (int n = 1; n <= kProbedComPorts; ++n) found.emplace_back(n, "COM" + std::to_string(n));
  // Sorting by number first puts COM2 before COM10. unique removes only pairs equal in both number
  // and name, so "COM3" and "com3" both remain.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<std::string> out;
  for (auto& [number, name] : found) out.push_back(std::move(name));
  return out;
}

std::vector<std::string> SystemCandidateDevices(int port) {
  DeviceScene scene;
  if (const char* device = std::getenv("SERQOR_DEVICE")) scene.env_device = device;
  // The registry is only read when its names can be used: for the USB index with no SERQOR_DEVICE
  // override.
  if (port == kUsbPort && scene.env_device.empty()) scene.dev_entries = SystemComPorts();
  return CandidateDevices(port, scene);
}

}  // namespace vzt
