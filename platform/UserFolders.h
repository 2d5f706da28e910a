#pragma once

#include <string>

namespace vzt {

// The folder below which each user's data of the program lives (restore points,
// recordings): $XDG_DATA_HOME/vzt905 or ~/.local/share/vzt905 on POSIX,
// %LOCALAPPDATA%\vzt905 on Windows. Empty when the environment names no such place.
std::string UserDataFolder();

// Sets a variable of the process's environment, replacing any value it had.
void SetEnvironmentValue(const std::string& name, const std::string& value);

}  // namespace vzt
