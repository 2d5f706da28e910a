#include "Timing.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace vzt {

// The 64-bit count is truncated, so the result wraps after 2^32 ms, about 49.7 days.
std::uint32_t GetTickCount() { return static_cast<std::uint32_t>(::GetTickCount64()); }

void SleepMs(std::uint32_t ms) { ::Sleep(ms); }

}  // namespace vzt
