#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Library.h"

using namespace vzt;

namespace {

TEST(Library, MapsProgramNamesToThisPlatform) {
  const std::pair<const char*, const char*> cases[] = {
      {"SerQorDL.dll", "SerQorDL.so"},
      {"Dizionario\\Languages.dll", "Dizionario/Languages.so"},
      {"Name.DLL", "Name.so"},
      {"libm.so.6", "libm.so.6"},
      {"/abs/path/X.dll", "/abs/path/X.so"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(MapLibraryName(in), out) << in;
}

TEST(Library, ProgramFolderHoldsThisTest) {
  EXPECT_TRUE(std::filesystem::exists(ProgramFolder() + "/platform_library_test"));
}

TEST(Library, NeverLoadsFromTheCurrentDirectory) {
  // A file with the right name in the current directory must not be picked up.
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vzt_lib_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file("/proc/self/exe", dir / "Impostor.so", fs::copy_options::overwrite_existing);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  Library lib;
  EXPECT_FALSE(lib.Load("Impostor.dll"));
  EXPECT_FALSE(lib.Load("sub\\Impostor.dll"));
  fs::current_path(old);
  fs::remove_all(dir);
}

TEST(Library, LoadsSystemLibrariesAndFindsSymbols) {
  Library lib;
  ASSERT_TRUE(lib.Load("libm.so.6")) << lib.Error();
  EXPECT_NE(lib.Symbol("cos"), nullptr);
  EXPECT_EQ(lib.Symbol("no_such_symbol_here"), nullptr);
  EXPECT_EQ(lib.Symbol(nullptr), nullptr);
  Library moved = std::move(lib);
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_TRUE(moved.IsLoaded());
  moved.Free();
  EXPECT_EQ(moved.Symbol("cos"), nullptr);
}

// The file of the loaded library that holds this address.
std::filesystem::path LibraryHolding(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) && info.dli_fname ? info.dli_fname : "";
}

TEST(Library, InstalledLibrariesLiveBesideTheProgramsBinFolder) {
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::path(InstalledLibraryFolder()), fs::path(ProgramFolder()).parent_path() / "lib" / "vzt905");
}

// An installation keeps the program's libraries in <prefix>/lib/vzt905 beside <prefix>/bin;
// for this test that is <build folder>/lib/vzt905. Copies of two system libraries stand in
// for ours: the maths library (it has "cos") and the C++ library (it has not).
class InstalledLibraries : public ::testing::Test {
 protected:
  using Path = std::filesystem::path;

  // Only this process's files go: ctest runs these cases in parallel processes, and one
  // removing the (then empty) folders could take them away between another's making them
  // and copying into them. Empty folders in the build folder change no lookup.
  void TearDown() override {
    std::error_code ec;
    for (const Path& p : placed_) std::filesystem::remove(p, ec);
  }

  static Path Installed() { return InstalledLibraryFolder(); }
  static Path Beside() { return ProgramFolder(); }
  // What the program asks for, as "<name>.dll".
  std::string Name() const { return "VztInstalledProbe" + std::to_string(getpid()); }
  void Place(const Path& folder, const Path& source) {
    std::filesystem::create_directories(folder);
    const Path target = folder / (Name() + ".so");
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    placed_.push_back(target);
  }
  static Path MathsLibrary() {
    double (*cosine)(double) = std::cos;
    return LibraryHolding(reinterpret_cast<const void*>(cosine));
  }
  static Path CxxLibrary() { return LibraryHolding(reinterpret_cast<const void*>(&std::terminate)); }

 private:
  std::vector<Path> placed_;
};

TEST_F(InstalledLibraries, AreFoundByNameAndByPathIntoTheProgramFolder) {
  Place(Installed(), MathsLibrary());
  Place(Installed() / "Sub", MathsLibrary());
  const std::string asked[] = {Name() + ".dll", "Sub\\" + Name() + ".dll",
                               ProgramFolder() + "/" + Name() + ".dll",
                               ProgramFolder() + "/Sub/" + Name() + ".dll"};
  for (const std::string& name : asked) {
    Library lib;
    ASSERT_TRUE(lib.Load(name)) << name << ": " << lib.Error();
    EXPECT_NE(lib.Symbol("cos"), nullptr) << name;
  }
}

TEST_F(InstalledLibraries, TheCopyBesideTheProgramComesFirst) {
  Place(Beside(), MathsLibrary());
  Place(Installed(), CxxLibrary());
  Library lib;
  ASSERT_TRUE(lib.Load(Name() + ".dll")) << lib.Error();
  EXPECT_NE(lib.Symbol("cos"), nullptr);
}

TEST_F(InstalledLibraries, AreNotTakenForAbsolutePathsElsewhere) {
  Place(Installed(), MathsLibrary());
  Library lib;
  EXPECT_FALSE(lib.Load("/nonexistent-folder/" + Name() + ".dll"));
}

TEST(Library, FailuresSayWhy) {
  Library lib;
  EXPECT_FALSE(lib.Load(""));
  EXPECT_FALSE(lib.Error().empty());
  EXPECT_FALSE(lib.Load("NoSuchLibrary.dll"));
  EXPECT_FALSE(lib.Error().empty());
}

}  // namespace
