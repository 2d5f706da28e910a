// The configuration window's erase keeps the memory as it was, through the program's hook.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "gui/FormsTestSupport.h"
#include "components/data/SerialData.h"
#include "configfile/Container.h"
#include "configfile/TextBuffer.h"
#include "restorepoints/RestorePointKeeper.h"

using namespace vzt;
using namespace vzt::test;
namespace fs = std::filesystem;

namespace {

class EraseRestorePointTest : public FormFixture {};

TEST_F(EraseRestorePointTest, TheStateBeforeTheEraseIsKept) {
  ASSERT_TRUE(simulator.WriteSettledMemory());  // no byte learnt while the memories are compared
  CreateConnected();
  const fs::path root = fs::temp_directory_path() / ("vzt_erase_rp_" + std::to_string(getpid()));
  fs::remove_all(root);
  RestorePointKeeper keeper(RestorePointStore(root), "test", nullptr);
  ASSERT_TRUE(Item("GiriCutOff").SetInt(2000));
  const auto before = Memory();
  EcuMemory::Image atHook{};
  form->beforeErase = [&] {
    atHook = Memory();
    keeper.Take(*module, RestoreReason::BeforeErase);
    return true;
  };

  host.answer = MessageResult::No;
  form->ButtonResetClick(nullptr);
  EXPECT_TRUE(keeper.Store().ListAll().empty());  // no erase, nothing kept

  host.answer = MessageResult::Yes;
  form->ButtonResetClick(nullptr);
  EXPECT_EQ(atHook, before);  // called before the erase command went out
  const auto points = keeper.Store().ListAll();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].reason, RestoreReason::BeforeErase);
  TextBuffer kept;
  ASSERT_TRUE(decrypt(points[0].file, kept));
  EXPECT_NE(kept.Text().find("\r\nGIRI CUTOFF=2000\r\n"), std::string_view::npos);
  fs::remove_all(root);
}

}  // namespace
