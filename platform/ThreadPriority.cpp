/*
 * Maps the seven levels onto Linux nice values; setpriority with a kernel thread id from gettid
 * acts on that single thread, and failures are ignored.
 */
#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace vzt {

int CurrentThreadId() { return static_cast<int>(::syscall(SYS_gettid)); }

void SetThreadLevel(int threadId, int level) {
  // Levels outside 0 to 6 are clamped, so 9 gives -15 and -2 gives 19.
  static constexpr int nice[] = {19, 10, 5, 0, -5, -10, -15};
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice[std::clamp(level, 0, 6)]);
}

}  // namespace vzt
