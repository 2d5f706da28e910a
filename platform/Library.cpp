/*
 * Loads shared objects with dlopen, accepting the Windows-style names the program uses. Load maps
 * a name with MapLibraryName, then ResolvePath tries a bare, relative or program-folder path
 * beside the program and then below InstalledLibraryFolder, both derived from ProgramFolder. A
 * Library owns at most one handle: Load and move assignment free the old one first, and a
 * moved-from object is left empty.
 */
#include "Library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

namespace vzt {

namespace {

bool EndsWithDll(std::string_view s) {
  if (s.size() < 4) return false;
  std::string_view tail = s.substr(s.size() - 4);
  return std::equal(tail.begin(), tail.end(), ".dll", [](char a, char b) {
    // Only the text's characters are lowered, so "Foo.DLL" matches the lower-case literal.
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

namespace fs = std::filesystem;

// The part of the path below the program's folder; nothing for an absolute path elsewhere.
std::optional<fs::path> InProgramFolder(const fs::path& path) {
  if (!path.is_absolute()) return path;
  fs::path below = path.lexically_normal().lexically_relative(ProgramFolder());
  // Example: with the program in /opt/v/bin, "/opt/v/bin/sub/a.so" gives "sub/a.so", while
  // "/usr/lib/a.so" gives "../../../usr/lib/a.so" and so nothing.
  if (below.empty() || *below.begin() == "..") return std::nullopt;
  return below;
}

std::string ResolvePath(const std::string& mapped) {
  const std::optional<fs::path> below = InProgramFolder(mapped);
  if (!below) return mapped;
  const fs::path beside = fs::path(ProgramFolder()) / *below;
  const fs::path installed = fs::path(InstalledLibraryFolder()) / *below;
  std::error_code ec;
  if (fs::exists(beside, ec)) return beside.string();
  if (fs::exists(installed, ec)) return installed.string();
  // A bare name may still be a system library; a relative path never means the current
  // directory, so it stays anchored to the program's folder (and fails there).
  if (mapped.find('/') == std::string::npos) return mapped;
  return beside.string();
}

}  // namespace

std::string ProgramFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

std::string InstalledLibraryFolder() {
  // Example: a program in /usr/bin gives /usr/lib/vzt905.
  return (fs::path(ProgramFolder()).parent_path() / "lib" / "vzt905").string();
}

std::string MapLibraryName(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '\\', '/');
  if (EndsWithDll(out)) out.replace(out.size() - 4, 4, ".so");
  return out;
}

Library::Library(Library&& other) noexcept
    : handle_(other.handle_), error_(std::move(other.error_)) {
  // Emptying the source keeps its destructor from closing the handle now owned here.
  other.handle_ = nullptr;
}

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    Free();
    handle_ = other.handle_;
    error_ = std::move(other.error_);
    other.handle_ = nullptr;
  }
  return *this;
}

bool Library::Load(std::string_view name) {
  Free();
  error_.clear();
  if (name.empty()) {
    error_ = "empty library name";
    return false;
  }
  std::string path = ResolvePath(MapLibraryName(name));
  // RTLD_NOW makes unresolved symbols fail the load here rather than at a later call; RTLD_LOCAL
  // keeps this library's symbols from resolving those of libraries loaded later.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* e = dlerror();
    error_ = e ? e : "cannot load " + path;
    return false;
  }
  return true;
}

void Library::Free() {
  if (handle_) {
    dlclose(handle_);
    handle_ = nullptr;
  }
}

void* Library::Symbol(const char* name) const {
  if (!handle_ || !name) return nullptr;
  return dlsym(handle_, name);
}

}  // namespace vzt
