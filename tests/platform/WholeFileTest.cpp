/*
 * Checks ReadWholeFile and WriteFileAtomically on files in a scratch folder. Reading returns a
 * status of Ok, Missing or Failed, gives a message on failure, and refuses a file larger than the
 * limit. Writing replaces a file as a whole: a new file gets the mode asked for and an existing
 * one keeps its own. Folder.Entries() then shows that no other entry is left, whether the write
 * succeeds or fails.
 */
#include "platform/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fixtures/TestFiles.h"

namespace vzt {
namespace {

using test::ModeOf;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

struct ReadCase {
  const char* name;
  std::size_t size;  // bytes in the file
  // The limit is inclusive: a file of exactly this many bytes is read, and one byte more fails.
  std::size_t limit;
  FileReadStatus status;
};

class ReadLimitTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLimitTest, ReadsOnlyFilesWithinTheLimit) {
  const ReadCase& c = GetParam();
  ScratchFolder folder;
  const std::string path = folder.File("file");
  WriteFile(path, std::string(c.size, 'x'));
  const FileReadResult read = ReadWholeFile(path, c.limit);
  EXPECT_EQ(read.status, c.status);
  if (c.status == FileReadStatus::Ok)
    EXPECT_EQ(read.content.size(), c.size);
  else
    EXPECT_FALSE(read.error.empty());
}

// Each instance takes its test name from the case's name field.
INSTANTIATE_TEST_SUITE_P(Sizes, ReadLimitTest,
                         ::testing::Values(ReadCase{"Empty", 0, 16, FileReadStatus::Ok},
                                           ReadCase{"AtTheLimit", 16, 16, FileReadStatus::Ok},
                                           ReadCase{"OneByteOver", 17, 16, FileReadStatus::Failed},
                                           ReadCase{"SpansReadChunks", 20000, 20000,
                                                    FileReadStatus::Ok}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WholeFile, MissingFileAndFolderAreToldApart) {
  ScratchFolder folder;
  // An absent file is Missing, while a path that exists but cannot be read as a file, here a
  // folder, is Failed with a message.
  EXPECT_EQ(ReadWholeFile(folder.File("absent"), 16).status, FileReadStatus::Missing);
  const FileReadResult folderRead = ReadWholeFile(folder.Path(), 16);
  EXPECT_EQ(folderRead.status, FileReadStatus::Failed);
  EXPECT_FALSE(folderRead.error.empty());
}

TEST(WholeFile, NewFileTakesTheGivenModeAndAReplacedOneKeepsItsOwn) {
  ScratchFolder folder;
  std::string error;
  const std::string fresh = folder.File("fresh");
  ASSERT_TRUE(WriteFileAtomically(fresh, "a", error, 0600)) << error;
  EXPECT_EQ(ModeOf(fresh), 0600u);

  const std::string existing = folder.File("existing");
  WriteFile(existing, "old");
  ASSERT_EQ(::chmod(existing.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(existing, "new", error, 0600)) << error;
  EXPECT_EQ(ModeOf(existing), 0640u);
  EXPECT_EQ(ReadFile(existing), "new");
  // No temporary file is left beside the two files written.
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"existing", "fresh"}));
}

TEST(WholeFile, FailedWriteLeavesNothingBehind) {
  ScratchFolder folder;
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(folder.File("no-such-folder/file"), "a", error));
  EXPECT_FALSE(error.empty());
  // An empty path is refused too; its error text is not checked here.
  EXPECT_FALSE(WriteFileAtomically("", "a", error));
  const std::string file = folder.File("file");
  WriteFile(file, "old");
  {
    // The size limit from the fixture holds only within this scope, so the file can be read back
    // afterwards.
    test::FileSizeLimit limit(2);
    EXPECT_FALSE(WriteFileAtomically(file, "longer than two bytes", error));
  }
  // The old content survives the failed write, and the folder still holds only the one file.
  EXPECT_EQ(ReadFile(file), "old");
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"file"});
}

}  // namespace
}  // namespace vzt
