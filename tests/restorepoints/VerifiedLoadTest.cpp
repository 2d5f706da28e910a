// The one verified load: a restore point first, the load, then a check that reads the
// controller itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "components/comm/QorConnection.h"
#include "components/translator/Translator.h"
#include "configfile/Container.h"
#include "configfile/TextBuffer.h"
#include "datamodule/DataModuleFixture.h"
#include "platform/Library.h"
#include "restorepoints/VerifiedLoad.h"

using namespace vzt;
namespace fs = std::filesystem;

namespace {

// Counts calls to the forget callback passed to AttachLink below; SetUp sets it back to zero after
// connecting, so each test counts only the calls made during its own load.
int forgotten = 0;
// The link pointer is ignored because every test uses the same link, so only the number of calls
// matters.
void CountForget(TSerialLink*) { ++forgotten; }

// Connects the module to the fake link, whose memory is seeded from the module's reset values, and
// makes a restore-point keeper. It also saves a file with GiriCutOff at 2000 and then leaves the
// program at 1500, so a load of that file has a real change to write.
class VerifiedLoadTest : public vzt::test::DataModuleTest {
 protected:
  void SetUp() override {
    // The folder name holds the process id and the test name, so parallel runs and the tests of
    // one run never share files; remove_all clears what an earlier run with the same pid left
    // behind.
    folder = fs::temp_directory_path() / ("vzt_vl_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Points TMPDIR into the test folder, so temporary files made through it land where TearDown
    // removes them.
    setenv("TMPDIR", folder.c_str(), 1);
    module->Translator()->SetDllName(ProgramFolder() + "/Dizionario/Languages.dll");
    module->Translator()->LoadLanguageLibrary();
    // The simulated controller's identification; ARestorePointOfAnotherController expects
    // connectedIdentification to be built from this record.
    link.identification = {8, 0x24, 0x18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    module->ResetAll();
    // Each addressed number puts its raw value only into its DataMask bits, keeping the other bits
    // of a shared byte. For mask 0x08, byte 0x81 and raw 0x08: (0x81 & ~0x08) | 0x08 = 0x89.
    for (Component* c : module->Components()) {  // the controller holds the defaults
      auto* item = dynamic_cast<TQorNumber*>(c);
      if (!item || !item->ByAddress) continue;
      auto& byte = link.memory[static_cast<std::size_t>(item->Address)];
      byte = static_cast<unsigned char>((byte & ~item->DataMask()) | (item->RawValue() & item->DataMask()));
    }
    module->QorConnection()->AttachLink(&link, nullptr, &CountForget);
    // An ASSERT in SetUp stops the test, so no test body runs without a connected module.
    ASSERT_EQ(module->Connect(4, 0), kConnectDone);
    keeper = std::make_unique<RestorePointKeeper>(RestorePointStore(folder / "points"), "test", nullptr);
    // A file of the controller's configuration with the cut-off at 2000 RPM.
    ASSERT_TRUE(N("GiriCutOff").SetInt(2000));
    file = folder / "cutoff-2000.qcf";
    ASSERT_TRUE(module->Save(file.string()));
    ASSERT_TRUE(N("GiriCutOff").SetInt(1500));
    // Clears the traffic from connecting and saving, so Count("Write") and forgotten see only the
    // test's own calls.
    link.calls.clear();
    forgotten = 0;
  }
  void TearDown() override {
    // The keeper is released before its store folder is removed.
    keeper.reset();
    unsetenv("TMPDIR");
    fs::remove_all(folder);
  }

  // Only the file is set; tests change the other fields of the returned copy.
  VerifiedLoadRequest Request() {
    VerifiedLoadRequest request;
    request.file = file;
    return request;
  }

  fs::path folder, file;
  std::unique_ptr<RestorePointKeeper> keeper;
};

TEST_F(VerifiedLoadTest, LoadsAfterAPointAndChecksByReadingTheController) {
  const VerifiedLoadResult result = RunVerifiedLoad(*module, *keeper, Request());
  ASSERT_EQ(result.kind, VerifiedLoadResult::Kind::Ran);
  EXPECT_TRUE(result.Succeeded());
  ASSERT_TRUE(result.pointKept.has_value());
  EXPECT_EQ(result.pointKept->reason, RestoreReason::BeforeLoad);
  // 59 is what byte 204 holds once the file's cut-off has been written.
  EXPECT_EQ(link.memory[204], 59);
  // The check asked the library to forget what it kept of the writes before reading back.
  EXPECT_GE(forgotten, 1);
  ASSERT_TRUE(result.check.has_value());
  EXPECT_TRUE(result.check->Took());
}

TEST_F(VerifiedLoadTest, AByteThatKeepsItsValueFailsTheCheck) {
  // The controller acknowledges the write and keeps 1500 RPM.
  link.observer = [this](const std::string& call) {
    // rfind with position 0 matches only at the start of the call text, so only writes to address
    // 204 are caught, and the byte goes back to the value it held at 1500.
    if (call.rfind("WriteByAddress 0 204 ", 0) == 0) link.memory[204] = 78;
  };
  const VerifiedLoadResult result = RunVerifiedLoad(*module, *keeper, Request());
  link.observer = nullptr;
  EXPECT_FALSE(result.Succeeded());
  ASSERT_TRUE(result.check.has_value());
  // Only GiriCutOff differs between the file and the program, so exactly one difference means the
  // check compared every other value as equal.
  ASSERT_EQ(result.check->differences.size(), 1u);
  EXPECT_EQ(result.check->differences[0].name, "GiriCutOff");
}

TEST_F(VerifiedLoadTest, ACheckWithoutALinkFailsInsteadOfComparingTheProgramWithItself) {
  // With the link closed, the check has to report an error rather than read the module's own
  // values back as if they came from the controller.
  link.open = false;
  const LoadVerification check = VerifyAgainstController(*module, file);
  EXPECT_FALSE(check.compared);
  EXPECT_FALSE(check.error.empty());
}

TEST_F(VerifiedLoadTest, ARestorePointOfAnotherControllerIsRefusedWithNothingWritten) {
  VerifiedLoadRequest request = Request();
  request.before = RestoreReason::BeforeRestore;
  // This identification differs from the connected controller's, so the load has to stop before it
  // writes anything or takes a point.
  request.belongsTo = "08241800000000000000000000000099";
  const VerifiedLoadResult result = RunVerifiedLoad(*module, *keeper, request);
  EXPECT_EQ(result.kind, VerifiedLoadResult::Kind::ForeignPoint);
  EXPECT_EQ(result.connectedIdentification, "08241800000000000000000000000007");
  EXPECT_EQ(link.Count("Write"), 0);
  EXPECT_TRUE(keeper->Store().ListAll().empty());
  EXPECT_FALSE(result.Succeeded());

  // The same request with the connected identification succeeds, which shows the refusal came only
  // from the mismatch.
  request.belongsTo = result.connectedIdentification;
  EXPECT_TRUE(RunVerifiedLoad(*module, *keeper, request).Succeeded());
}

TEST_F(VerifiedLoadTest, WithoutARestorePointTheUserIsAskedFirst) {
  const fs::path blocked = folder / "blocked";
  // A regular file sits where the store expects a folder, so the keeper cannot store points there.
  std::ofstream(blocked) << "not a folder";
  RestorePointKeeper off(RestorePointStore(blocked), "test", nullptr);
  struct Case {
    bool goOn;
    VerifiedLoadResult::Kind kind;
    unsigned char cutOffByte;
  };
  for (const Case c : {Case{false, VerifiedLoadResult::Kind::NoPointCancelled, 78},
                       Case{true, VerifiedLoadResult::Kind::Ran, 59}}) {
    // The byte is reset on every pass, so both cases start from the same value, whatever the
    // previous case wrote.
    link.memory[204] = 78;
    std::vector<std::string> asked;
    VerifiedLoadRequest request = Request();
    request.goOnWithoutPoint = [&](const std::string& why) {
      asked.push_back(why);
      return c.goOn;
    };
    // The second try hears it again: restore points stay off, they do not go quiet.
    EXPECT_EQ(RunVerifiedLoad(*module, off, request).kind, c.kind);
    ASSERT_EQ(asked.size(), 1u);
    // The question passed to the user names the path that blocked the restore point.
    EXPECT_NE(asked[0].find("blocked"), std::string::npos);
    EXPECT_EQ(link.memory[204], c.cutOffByte);
  }
}

TEST_F(VerifiedLoadTest, ARestorePointHoldsWhatTheControllerHoldsNotWhatTheProgramLastRead) {
  // The bit is set only in the link's memory, after the connect, so the values the module read at
  // connect do not have it.
  link.memory[122] |= 0x08;  // the controller learnt its default position since the connect
  const StoreOutcome outcome = keeper->Take(*module, RestoreReason::BeforeLoad);
  ASSERT_EQ(outcome.kind, StoreOutcome::Kind::Stored) << outcome.error;
  TextBuffer stored;
  ASSERT_TRUE(decrypt(outcome.file, stored));
  // The stored line shows 8, the bit set above, so the point was built from a fresh read of the
  // controller.
  EXPECT_NE(std::string(stored.Text()).find("DEFAULT ACQUISITO=8\r\n"), std::string::npos);
}

}  // namespace
