/*
 * Maps the seven levels onto the Windows thread priorities of another thread, found by its id.
 */
#include "platform/ThreadPriority.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

namespace vzt {

int CurrentThreadId() { return static_cast<int>(::GetCurrentThreadId()); }

void SetThreadLevel(int threadId, int level) {
  static constexpr int priority[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,
                                     THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                                     THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                                     THREAD_PRIORITY_TIME_CRITICAL};
  // Without the right to change that thread, or when no such thread exists, nothing happens.
  HANDLE thread = OpenThread(THREAD_SET_INFORMATION, FALSE, static_cast<DWORD>(threadId));
  if (!thread) return;
  // Levels outside 0 to 6 are clamped; the result is ignored, and the handle is always closed.
  SetThreadPriority(thread, priority[std::clamp(level, 0, 6)]);
  CloseHandle(thread);
}

}  // namespace vzt
