#include "serlink/HostNotifier.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace vzt {

// The hook is one of the program's own exports.
MessageSink HostMessageSink() {
  auto hook = reinterpret_cast<HostMessageHookFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), kHostMessageHookExport)));
  if (!hook) return [](unsigned, WParam, LParam) {};
  return [hook](unsigned msg, WParam wparam, LParam lparam) { hook(msg, wparam, lparam); };
}

}  // namespace vzt
