#pragma once

namespace vzt {

// The calling thread's id as the system's scheduler knows it.
int CurrentThreadId();

// Scheduling levels from 0 (idle) through 3 (normal) to 6 (time-critical). Raising a
// thread above normal may need privileges; when it fails the thread keeps its priority.
void SetThreadLevel(int threadId, int level);

}  // namespace vzt
