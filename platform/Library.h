#pragma once

#include <string>
#include <string_view>

namespace vzt {

// The folder of the running program (without a trailing slash).
std::string ProgramFolder();

// Library names as the program spells them ("SerQorDL.dll", "Dizionario\Languages.dll")
// mapped to this platform: backslashes become slashes and ".dll" becomes ".so".
std::string MapLibraryName(std::string_view name);

// The folder an installation keeps the program's own libraries in: <prefix>/lib/vzt905 for
// a program in <prefix>/bin (the Debian package puts them in /usr/lib/vzt905).
std::string InstalledLibraryFolder();

// A dynamically loaded library. A bare or relative name, or an absolute path into the
// program's folder, is looked up in the program's folder first (where a build folder keeps
// the libraries), then at the same place below InstalledLibraryFolder(); never in the
// current directory. A bare name found in neither falls back to the system's own search.
// Any other absolute path is used unchanged.
class Library {
 public:
  Library() = default;
  ~Library() { Free(); }
  Library(Library&& other) noexcept;
  Library& operator=(Library&& other) noexcept;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool Load(std::string_view name);
  void Free();
  bool IsLoaded() const { return handle_ != nullptr; }
  const std::string& Error() const { return error_; }
  // The system's handle of the loaded module (its HMODULE on Windows).
  void* Handle() const { return handle_; }

  void* Symbol(const char* name) const;

  template <class F>
  F Function(const char* name) const {
    return reinterpret_cast<F>(Symbol(name));
  }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace vzt
