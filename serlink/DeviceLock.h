#pragma once

#include <string>

namespace vzt {

// Whether another program announced that it uses device with a lock file in lock_folder
// (LCK..ttyUSB0 with the holder's process id, as minicom, screen and modem dialers write
// it) and that program still runs. A lock of a program that is gone does not count.
bool HeldByLockFile(const std::string& device, const std::string& lock_folder);

// The same in the folders where this machine's programs put their locks.
bool HeldByLockFile(const std::string& device);

}  // namespace vzt
