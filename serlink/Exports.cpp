// The library's exports. Everything else in the library stays hidden.

#include <algorithm>
#include <cstring>
#include <new>

#include "components/comm/SerialLink.h"
#include "serlink/QorSerialLink.h"

#ifdef _WIN32
#define SERQOR_EXPORT extern "C" __declspec(dllexport)
#else
#define SERQOR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
constexpr vzt::FILE_VERSION_DATA kVersion{4, 10, 0, 1};
}

SERQOR_EXPORT vzt::TSerialLink* _CreateClassInstance() {
  return new (std::nothrow) vzt::QorSerialLink(vzt::SystemLinkServices());
}

SERQOR_EXPORT void _DestroyClassInstance(vzt::TSerialLink* link) {
  delete static_cast<vzt::QorSerialLink*>(link);
}

SERQOR_EXPORT bool _GetDLLVersion(vzt::FILE_VERSION_DATA* version) {
  if (!version) return false;
  *version = kVersion;
  return true;
}

SERQOR_EXPORT int _GetLinkDevice(vzt::TSerialLink* link, char* buffer, int size) {
  if (!link) return -1;
  const std::string& device = static_cast<vzt::QorSerialLink*>(link)->Device();
  if (buffer && size > 0) {
    const std::size_t copied = std::min(device.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, device.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<int>(device.size());
}

SERQOR_EXPORT void _ForgetLinkCache(vzt::TSerialLink* link) {
  if (link) static_cast<vzt::QorSerialLink*>(link)->ForgetCache();
}
