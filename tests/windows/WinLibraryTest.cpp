// Libraries come from the program's folder only, by the names the program uses.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>

#include "fixtures/TestFiles.h"
#include "platform/Library.h"
#include "platform/WinText.h"

using namespace vzt;

namespace {

namespace fs = std::filesystem;

TEST(WinLibraryTest, TheProgramFolderHoldsTheTestAndTheLinkLibrary) {
  const fs::path folder(WideFromUtf8(ProgramFolder()));
  EXPECT_TRUE(fs::exists(folder / L"SerQorDL.dll"));
  EXPECT_EQ(InstalledLibraryFolder(), ProgramFolder());
  EXPECT_EQ(MapLibraryName("Dizionario/Languages.dll"), "Dizionario\\Languages.dll");
}

// The three exports the program needs and the two optional ones, under their bare names.
TEST(WinLibraryTest, TheLinkLibraryExportsItsFunctionsUndecorated) {
  Library library;
  ASSERT_TRUE(library.Load("SerQorDL.dll")) << library.Error();
  for (const char* name : {"_CreateClassInstance", "_DestroyClassInstance", "_GetDLLVersion",
                           "_GetLinkDevice", "_ForgetLinkCache"})
    EXPECT_NE(library.Symbol(name), nullptr) << name;
  EXPECT_EQ(library.Symbol("CreateClassInstance"), nullptr);
}

// A library planted in the current folder must not be taken for one of ours.
TEST(WinLibraryTest, TheCurrentFolderIsNeverSearched) {
  vzt::test::ScratchFolder folder;
  const fs::path planted = fs::path(WideFromUtf8(folder.Path())) / L"Planted.dll";
  fs::copy_file(fs::path(WideFromUtf8(ProgramFolder())) / L"SerQorDL.dll", planted);
  const fs::path before = fs::current_path();
  fs::current_path(fs::path(WideFromUtf8(folder.Path())));
  Library library;
  const bool loaded = library.Load("Planted.dll");
  fs::current_path(before);
  EXPECT_FALSE(loaded);
  EXPECT_NE(library.Error().find(ProgramFolder()), std::string::npos) << library.Error();
  EXPECT_TRUE(library.Load(Utf8FromWide(planted.wstring())));  // a full path is taken as it is
}

TEST(WinLibraryTest, FailuresSayWhy) {
  Library library;
  EXPECT_FALSE(library.Load(""));
  EXPECT_EQ(library.Error(), "empty library name");
  EXPECT_FALSE(library.Load("Missing.dll"));
  EXPECT_FALSE(library.Error().empty());
  EXPECT_EQ(library.Symbol("_CreateClassInstance"), nullptr);
}

}  // namespace
