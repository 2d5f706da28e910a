// The program's --help on a console: said without a window system, and nothing opened.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ecusim/ProgramRun.h"
#include "platform/Library.h"

using namespace vzt;

namespace {

// As on a console without a display: no window system at all, not even the offscreen one.
class ProgramHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      if (const char* value = std::getenv(name)) kept_.emplace_back(name, value);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : kept_) setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::vector<std::pair<std::string, std::string>> kept_;
};

TEST_F(ProgramHelpTest, HelpNeedsNoDisplayAndOpensNothing) {
  for (const char* option : {"--help", "-h"}) {
    const test::ProgramRun run = test::RunToEnd({ProgramFolder() + "/vzt905", option}, 20000);
    EXPECT_EQ(run.exit_code, 0) << option << ": " << run.output;
    EXPECT_EQ(run.output.rfind("usage: vzt905 ", 0), 0u) << run.output;
    for (const char* said : {"--connect", "--replay FILE", "F6", "F7"})
      EXPECT_NE(run.output.find(said), std::string::npos) << said;
  }
}

}  // namespace
