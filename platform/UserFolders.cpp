#include "platform/UserFolders.h"

#include <cstdlib>

namespace vzt {

// A relative or missing XDG_DATA_HOME falls back to HOME; when HOME is also unusable the result is
// empty.
std::string UserDataFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
    return std::string(data) + "/vzt905";
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return std::string(home) + "/.local/share/vzt905";
  return {};
}

// The 1 makes setenv replace an existing value; a failure is ignored.
void SetEnvironmentValue(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace vzt
