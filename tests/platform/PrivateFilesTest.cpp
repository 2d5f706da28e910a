#include "platform/PrivateFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixtures/TestFiles.h"
#include "platform/WholeFile.h"

namespace vzt {
namespace {

using test::ModeOf;
using test::ReadFile;
using test::ScopedUmask;
using test::ScratchFolder;
using test::WriteFile;

// The umask can only take bits away: an open one, the usual ones, and one that would take
// even the owner's write and search bits.
class PrivateUnderUmaskTest : public ::testing::TestWithParam<mode_t> {};

TEST_P(PrivateUnderUmaskTest, NewFoldersAndTheFolderItselfAreTheOwnersAlone) {
  ScratchFolder scratch;
  const std::string existing = scratch.File("existing");
  ASSERT_EQ(::mkdir(existing.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(existing.c_str(), 0755), 0);
  {
    ScopedUmask mask(GetParam());
    std::string error;
    ASSERT_TRUE(MakePrivateFolder(existing + "/new/deeper/own", error)) << error;
    ASSERT_TRUE(MakePrivateFolder(existing + "/new/deeper/own", error)) << error;  // already there
  }
  EXPECT_EQ(ModeOf(existing), 0755u);  // a parent that was there is not ours to change
  for (const char* made : {"/new", "/new/deeper", "/new/deeper/own"})
    EXPECT_EQ(ModeOf(existing + made), 0700u) << made;

  {
    ScopedUmask mask(GetParam());
    std::string error;
    ASSERT_TRUE(MakePrivateFolder(existing, error)) << error;
  }
  EXPECT_EQ(ModeOf(existing), 0700u);  // the folder asked for is tightened
}

TEST_P(PrivateUnderUmaskTest, FilesAreTheOwnersAloneWhetherNewOrReplaced) {
  ScratchFolder scratch;
  const std::string opened = scratch.File("opened"), replaced = scratch.File("replaced");
  for (const std::string& file : {opened, replaced}) {
    WriteFile(file, "old text");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  }
  ScopedUmask mask(GetParam());
  for (const std::string& file : {opened, scratch.File("created")}) {
    const int fd = OpenWithMode(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode);
    ASSERT_GE(fd, 0) << file;
    ::close(fd);
    EXPECT_EQ(ModeOf(file), 0600u) << file;
  }
  std::string error;
  for (const std::string& file : {replaced, scratch.File("written")}) {
    ASSERT_TRUE(WritePrivateFileAtomically(file, "new text", error)) << error;
    EXPECT_EQ(ModeOf(file), 0600u) << file;
    EXPECT_EQ(ReadFile(file), "new text");
  }
  EXPECT_EQ(scratch.Entries(), (std::set<std::string>{"created", "opened", "replaced", "written"}));
}

INSTANTIATE_TEST_SUITE_P(Masks, PrivateUnderUmaskTest, ::testing::Values(0, 022, 077, 0277));

TEST(PrivateFiles, WhatIsInTheWayIsAnErrorNamingIt) {
  ScratchFolder scratch;
  const std::string file = scratch.File("file");
  WriteFile(file, "x");
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  std::string error;
  EXPECT_FALSE(MakePrivateFolder(file, error));
  EXPECT_NE(error.find(file), std::string::npos) << error;
  EXPECT_EQ(ModeOf(file), 0644u);  // a file where the folder should be is left alone

  error.clear();
  EXPECT_FALSE(MakePrivateFolder(file + "/below", error));
  EXPECT_NE(error.find(file), std::string::npos) << error;

  EXPECT_LT(OpenWithMode(file, O_WRONLY | O_CREAT | O_EXCL, kPrivateFileMode), 0);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadFile(file), "x");  // an exclusive open that failed removes nothing
}

}  // namespace
}  // namespace vzt
