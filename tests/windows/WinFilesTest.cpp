// Whole-file replacement, folders, scratch files and the user's data folder on Windows.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <filesystem>

#include "fixtures/TestFiles.h"
#include "platform/PrivateFiles.h"
#include "platform/ScratchFile.h"
#include "platform/UserFolders.h"
#include "platform/Utf8Path.h"
#include "platform/WholeFile.h"
#include "platform/WinText.h"

using namespace vzt;
using vzt::test::ScratchFolder;

namespace {

namespace fs = std::filesystem;

// The names in the folder as the system spells them, in UTF-8.
std::vector<std::string> NamesIn(const std::string& folder) {
  // Going through the wide form keeps names outside the ANSI code page whole, and sorting makes
  // the comparison independent of the order the directory lists entries in.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(WideFromUtf8(folder))))
    names.push_back(Utf8FromWide(entry.path().filename().wstring()));
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WinFilesTest, ReplacementLeavesOnlyTheNewContentAndNoTemporaryFile) {
  ScratchFolder folder;
  const std::string file = folder.Path() + "\\settings.ini";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(file, "[a]\r\nx=1\r\n", error)) << error;
  // The new content holds a NUL and a 0xff byte, so its length of 10 is given explicitly; without
  // it the string would end at the NUL.
  ASSERT_TRUE(WriteFileAtomically(file, std::string("[b]\r\ny=\0\xff\r\n", 10), error)) << error;
  const FileReadResult read = ReadWholeFile(file, 1024);
  ASSERT_EQ(read.status, FileReadStatus::Ok) << read.error;
  EXPECT_EQ(read.content, std::string("[b]\r\ny=\0\xff\r\n", 10));
  // The target is the only name left, so whatever temporary file the replacement used must be
  // gone.
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"settings.ini"});
}

// A name outside the ANSI code page must reach the file system as the user typed it.
TEST(WinFilesTest, NamesAreUnicodeThroughout) {
  ScratchFolder folder;
  const std::string name = "configurazione è ł ñ 中.ini";
  const std::string file = folder.Path() + "\\" + name;
  std::string error;
  ASSERT_TRUE(WritePrivateFileAtomically(file, "text", error)) << error;
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{name});
  // Asking through the wide API shows the file exists under exactly the Unicode name given.
  EXPECT_NE(GetFileAttributesW(WideFromUtf8(file).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadWholeFile(file, 100).content, "text");
}

// A plain string would go through the ANSI code page: José's folder would not be found,
// and a letter outside the code page would end the program.
TEST(WinFilesTest, PathsCarryUtf8BothWaysAndNeverThrow) {
  const std::string name = "C:\\Users\\Jos\u00e9 \u0141ukasz\\\u4e2d.qcf";
  EXPECT_EQ(PathFromUtf8(name).wstring(), L"C:\\Users\\Jos\u00e9 \u0141ukasz\\\u4e2d.qcf");
  EXPECT_EQ(Utf8FromPath(PathFromUtf8(name)), name);
  EXPECT_EQ(Utf8FromPath(PathFromUtf8(name).filename()), "\u4e2d.qcf");
  // An invalid UTF-8 byte becomes U+FFFD instead of throwing.
  EXPECT_EQ(PathFromUtf8("bad \xE8 byte.qcf").wstring(), L"bad \uFFFD byte.qcf");
}

TEST(WinFilesTest, AReadOnlyTargetIsLeftAsItWasWithTheReason) {
  ScratchFolder folder;
  const std::string file = folder.Path() + "\\locked.ini";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(file, "old", error));
  ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(file).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(IsWritablePath(file));
  // A read-only target makes the replacement fail, and the error must name the file.
  EXPECT_FALSE(WriteFileAtomically(file, "new", error));
  EXPECT_NE(error.find("locked.ini"), std::string::npos);
  SetFileAttributesW(WideFromUtf8(file).c_str(), FILE_ATTRIBUTE_NORMAL);
  // The old content is still there: a failed replacement leaves the target untouched and leaves no
  // extra file beside it.
  EXPECT_EQ(ReadWholeFile(file, 100).content, "old");
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"locked.ini"});
}

TEST(WinFilesTest, ReadsTellMissingFromUnreadable) {
  ScratchFolder folder;
  EXPECT_EQ(ReadWholeFile(folder.Path() + "\\none.ini", 100).status, FileReadStatus::Missing);
  // A missing parent folder also counts as Missing, while reading a folder counts as Failed.
  EXPECT_EQ(ReadWholeFile(folder.Path() + "\\no\\such.ini", 100).status, FileReadStatus::Missing);
  EXPECT_EQ(ReadWholeFile(folder.Path(), 100).status, FileReadStatus::Failed);
  std::string error;
  // 101 bytes against a limit of 100: one byte over the limit is a failure with a reason, not a
  // cut-short read.
  ASSERT_TRUE(WriteFileAtomically(folder.Path() + "\\big.ini", std::string(101, 'x'), error));
  const FileReadResult big = ReadWholeFile(folder.Path() + "\\big.ini", 100);
  EXPECT_EQ(big.status, FileReadStatus::Failed);
  EXPECT_FALSE(big.error.empty());
  EXPECT_FALSE(WriteFileAtomically(folder.Path() + "\\no\\such.ini", "x", error));
  // An empty path and a missing parent folder both refuse the write.
  EXPECT_FALSE(WriteFileAtomically("", "x", error));
}

TEST(WinFilesTest, FoldersAreMadeWithTheirParentsEitherSlashAndOnlyWhereNoFileIs) {
  ScratchFolder folder;
  std::string error;
  // Backslashes and a forward slash are mixed, and three levels of folders are missing at once.
  const std::string nested = folder.Path() + "\\vzt905/restore-points\\0a1b";
  ASSERT_TRUE(MakePrivateFolder(nested, error)) << error;
  EXPECT_TRUE(fs::is_directory(fs::path(WideFromUtf8(nested))));
  // Asking again for a folder that exists succeeds.
  EXPECT_TRUE(MakePrivateFolder(nested, error));  // already there
  ASSERT_TRUE(WriteFileAtomically(folder.Path() + "\\file", "x", error));
  // A file at the path is not taken for a folder, and neither is a path below a file.
  EXPECT_FALSE(MakePrivateFolder(folder.Path() + "\\file", error));
  EXPECT_NE(error.find("not a folder"), std::string::npos);
  EXPECT_FALSE(MakePrivateFolder(folder.Path() + "\\file\\below", error));
}

TEST(WinFilesTest, RecordFilesOpenedWithAModeAreUsable) {
  ScratchFolder folder;
  const std::string file = folder.Path() + "\\rec ł.csv";
  // The name holds a non-ASCII letter, and the descriptor returned must work with the C runtime's
  // _write and _close.
  const int fd = OpenWithMode(file, _O_WRONLY | _O_CREAT | _O_TRUNC, kPrivateFileMode);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::_write(fd, "a,b\n", 4), 4);
  EXPECT_EQ(::_close(fd), 0);
  EXPECT_EQ(ReadWholeFile(file, 100).content, "a,b\n");
  // A missing parent folder gives a negative descriptor.
  EXPECT_LT(OpenWithMode(folder.Path() + "\\no\\x.csv", _O_WRONLY | _O_CREAT, kPrivateFileMode), 0);
}

TEST(WinFilesTest, AScratchFileLivesAsLongAsItsObject) {
  std::string path;
  {
    // The file exists while the object lives, and leaving the block must remove it.
    ScratchFile scratch("_tc");
    ASSERT_TRUE(scratch.Created());
    path = scratch.Path();
    EXPECT_NE(GetFileAttributesW(WideFromUtf8(path).c_str()), INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_EQ(GetFileAttributesW(WideFromUtf8(path).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(WinFilesTest, UserDataLivesUnderLocalAppData) {
  {
    vzt::test::ScopedEnv local("LOCALAPPDATA", "C:\\Users\\tecnico\\AppData\\Local");
    // The program's folder name is appended below LOCALAPPDATA.
    EXPECT_EQ(UserDataFolder(), "C:\\Users\\tecnico\\AppData\\Local\\vzt905");
  }
  // With LOCALAPPDATA empty, no folder is given at all.
  vzt::test::ScopedEnv none("LOCALAPPDATA", "");
  EXPECT_EQ(UserDataFolder(), "");
}

}  // namespace
