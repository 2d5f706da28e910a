#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "restorepoints/ConfigurationCompare.h"

namespace vzt {

class TSerialDataModule;

struct LoadVerification {
  bool compared = false;  // the file was read and every parameter read back
  std::string error;      // why not, in English
  // The parameters whose bits in the controller are not what the file gives them:
  // a = the file's value, b = the controller's.
  std::vector<ParameterDifference> differences;

  bool Took() const { return compared && differences.empty(); }
};

// Reads every configuration parameter back from the controller (the refresher must be
// paused) and compares its bits with what the file's value converts to.
LoadVerification VerifyAgainstController(TSerialDataModule& module,
                                         const std::filesystem::path& file);

}  // namespace vzt
