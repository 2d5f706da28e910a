/*
 * Tests RestorePointKeeper, which takes a restore point of what the connected controller holds and
 * stores it through a RestorePointStore, under a folder named from the controller's
 * identification. Each keeper here records the program version "9.9" and appends every failure
 * report it sends to reports, so tests can count the reports and read them. The simulated link's
 * identification record is set in SetUp, before any connect.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "configfile/Container.h"
#include "configfile/TextBuffer.h"
#include "components/comm/QorConnection.h"
#include "datamodule/DataModuleFixture.h"
#include "restorepoints/RestorePointKeeper.h"

using namespace vzt;
namespace fs = std::filesystem;

namespace {

class RestorePointKeeperTest : public vzt::test::DataModuleTest {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("vzt_rpk_" + std::to_string(getpid()));
    fs::remove_all(root);
    // Stored points are filed under a folder named from this record.
    link.identification = {8, 0x24, 0x18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
  }
  void TearDown() override { fs::remove_all(root); }

  RestorePointKeeper Keeper(const fs::path& where) {
    // Reports go into reports, so a test can check how many were sent and what they say.
    return RestorePointKeeper(RestorePointStore(where), "9.9", [this](const std::string& why) {
      reports.push_back(why);
    });
  }

  // Connected as a connect leaves it: the record read, every parameter read.
  void Connected() {
    module->QorConnection()->AttachLink(&link);
    ASSERT_EQ(module->Connect(4, 0), kConnectDone);
  }

  fs::path root;
  std::vector<std::string> reports;
};

TEST_F(RestorePointKeeperTest, KeepsWhatTheControllerHoldsUnderItsIdentification) {
  link.memory[204] = 36;
  Connected();
  auto keeper = Keeper(root);
  const auto outcome = keeper.Take(*module, RestoreReason::Connect);
  ASSERT_EQ(outcome.kind, StoreOutcome::Kind::Stored) << outcome.error;
  // The folder name is the identification record written out as hex digits.
  EXPECT_EQ(outcome.file.parent_path().filename(), "08241800000000000000000000000007");
  std::string expected;
  ASSERT_TRUE(module->ExportConfigurationText(expected));
  TextBuffer stored;
  ASSERT_TRUE(decrypt(outcome.file, stored));
  // The stored file decrypts to exactly the text the module exports for its configuration.
  EXPECT_EQ(stored.Text(), expected);
  EXPECT_NE(expected.find("GIRI CUTOFF=3250\r\n"), std::string::npos);
  const auto points = keeper.Store().ListAll();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].version, "9.9");
  // Nothing changed since: no second file.
  EXPECT_EQ(keeper.Take(*module, RestoreReason::Connect).kind, StoreOutcome::Kind::SameAsNewest);
  EXPECT_EQ(keeper.Store().ListAll().size(), 1u);
  // Nothing failed, so nothing was reported.
  EXPECT_TRUE(reports.empty());
}

TEST_F(RestorePointKeeperTest, NothingIsKeptWithoutAController) {
  auto keeper = Keeper(root);
  // Without a connect there is nothing to keep: the take is Skipped and the root folder is not
  // even created.
  EXPECT_EQ(keeper.Take(*module, RestoreReason::BeforeLoad).kind, StoreOutcome::Kind::Skipped);
  EXPECT_FALSE(fs::exists(root));
  EXPECT_TRUE(reports.empty());
}

// Off stays said: each later action hears why, so that it can ask before going on without.
TEST_F(RestorePointKeeperTest, AFailureIsReportedOnceAndTurnsThemOff) {
  Connected();
  // A plain file where the store's root should be makes creating the folder fail.
  const fs::path blocked = root.string() + ".file";
  std::ofstream(blocked) << "not a folder";
  auto keeper = Keeper(blocked);
  EXPECT_EQ(keeper.Take(*module, RestoreReason::Connect).kind, StoreOutcome::Kind::Failed);
  // The second take fails again with the path in its error, yet reports still holds only one
  // entry.
  const StoreOutcome later = keeper.Take(*module, RestoreReason::BeforeLoad);
  EXPECT_EQ(later.kind, StoreOutcome::Kind::Failed);
  EXPECT_NE(later.error.find(blocked.string()), std::string::npos);
  EXPECT_TRUE(keeper.Off());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(blocked.string()), std::string::npos);
  fs::remove(blocked);
}

}  // namespace
