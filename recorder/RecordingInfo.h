#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "job/JobDetails.h"

namespace vzt {

// What a recording says about itself before its rows: who made it, from which
// controller on which port, when, and every configuration parameter with its value.
struct RecordingInfo {
  std::string program;
  std::string controller;  // kind, identification pair and serial number, then the record's hex bytes
  std::string port;
  std::int64_t startWallMs = 0;
  std::vector<std::pair<std::string, std::string>> parameters;  // name, value with unit
  JobDetails job;
};

}  // namespace vzt
