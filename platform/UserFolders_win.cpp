#include "platform/UserFolders.h"

#include <cstdlib>

#include "platform/WinText.h"

namespace vzt {

// An unset or empty LOCALAPPDATA gives an empty result.
std::string UserDataFolder() {
  const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
  if (!local || !*local) return {};
  return Utf8FromWide(local) + "\\vzt905";
}

// Both texts are converted to UTF-16 first; a failure is ignored.
void SetEnvironmentValue(const std::string& name, const std::string& value) {
  ::_wputenv_s(WideFromUtf8(name).c_str(), WideFromUtf8(value).c_str());
}

}  // namespace vzt
