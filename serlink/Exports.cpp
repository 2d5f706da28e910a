// The library's exports. Everything else in the library stays hidden.

#include <algorithm>
#include <cstring>
#include <new>

#include "components/comm/SerialLink.h"
#include "serlink/QorSerialLink.h"
#include "serlink/SerialAdapters.h"

#ifdef _WIN32
// extern "C" keeps the exported names unmangled so the host can look them up by their plain names;
// the default visibility makes them the only symbols the library shows outside Windows.
#define SERQOR_EXPORT extern "C" __declspec(dllexport)
#else
#define SERQOR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
constexpr vzt::FILE_VERSION_DATA kVersion{4, 10, 0, 1};
}

// nothrow new gives the host a null pointer instead of an exception when memory runs out.
SERQOR_EXPORT vzt::TSerialLink* _CreateClassInstance() {
  return new (std::nothrow) vzt::QorSerialLink(vzt::SystemLinkServices());
}

// Every instance handed out was made as a QorSerialLink, so the pointer is cast back to that type
// before delete.
SERQOR_EXPORT void _DestroyClassInstance(vzt::TSerialLink* link) {
  delete static_cast<vzt::QorSerialLink*>(link);
}

SERQOR_EXPORT bool _GetDLLVersion(vzt::FILE_VERSION_DATA* version) {
  if (!version) return false;
  *version = kVersion;
  return true;
}

namespace {

// Returns the full text length even when the buffer is smaller or missing, so a caller can ask for
// the size first. For example, "COM12" into a 4-byte buffer copies "COM" and a terminator and
// returns 5.
int CopyOut(const std::string& text, char* buffer, int size) {
  if (buffer && size > 0) {
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<int>(text.size());
}

}  // namespace

SERQOR_EXPORT int _GetLinkDevice(vzt::TSerialLink* link, char* buffer, int size) {
  if (!link) return -1;
  return CopyOut(static_cast<vzt::QorSerialLink*>(link)->Device(), buffer, size);
}

SERQOR_EXPORT int _ListSerialAdapters(char* buffer, int size) {
  return CopyOut(vzt::AdapterLines(vzt::ListSerialAdapters()), buffer, size);
}

// A null device name is passed on as an empty string rather than dereferenced.
SERQOR_EXPORT void _PreferLinkDevice(vzt::TSerialLink* link, const char* device) {
  if (link) static_cast<vzt::QorSerialLink*>(link)->PreferDevice(device ? device : "");
}

SERQOR_EXPORT void _UseLinkDevice(vzt::TSerialLink* link, const char* device) {
  if (link) static_cast<vzt::QorSerialLink*>(link)->UseDevice(device ? device : "");
}

SERQOR_EXPORT void _ForgetLinkCache(vzt::TSerialLink* link) {
  if (link) static_cast<vzt::QorSerialLink*>(link)->ForgetCache();
}
