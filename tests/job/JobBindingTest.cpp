/*
 * Walks one JobBinding through a run of connections and typing, checking after each step whether
 * the arriving controller clears the job and who then owns it. Only a different controller clears
 * it; typing while nothing is connected, or after disconnecting, binds the job to whoever connects
 * next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/JobBinding.h"

using namespace vzt;

namespace {

TEST(JobBindingTest, TheJobGoesOnlyWhenAnotherControllerConnects) {
  struct Step {
    const char* what;
    std::string typedWith;  // "-": no typing at this step
    std::string connects;
    bool clears;
  };
  const std::vector<Step> steps = {
      {"typed with nothing connected", "", "aa01", false},
      {"the same one comes back", "-", "aa01", false},
      {"another car", "-", "bb02", true},
      {"typed for the second car", "bb02", "bb02", false},
      {"the first car again", "-", "aa01", true},
      {"typed after disconnecting", "", "bb02", false},
  };
  JobBinding binding;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.typedWith != "-") binding.Entered(step.typedWith);
    EXPECT_EQ(binding.ClearsFor(step.connects), step.clears);
    EXPECT_EQ(binding.Owner(), step.connects);
  }
}

}  // namespace
