#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "job/JobDetails.h"

namespace vzt {

// Why the state of a controller was kept.
enum class RestoreReason { Connect, BeforeLoad, BeforeErase, BeforeRestore };

// The word the index entry and the command-line tool use: "connect", "before-load", ...
std::string_view ReasonName(RestoreReason reason);
std::optional<RestoreReason> ReasonFromName(std::string_view name);

// One kept configuration: an encrypted configuration file, loadable like a saved one, and
// the plain index entry beside it.
struct RestorePoint {
  std::filesystem::path file;   // the configuration file
  std::filesystem::path index;  // its index entry
  std::string time;             // UTC, "2026-12-12T17:13:00.123Z"
  // The point's place among its controller's points, counting from 1; the clock can be put
  // back, this cannot. 0: an entry written before points were numbered.
  std::uint64_t sequence = 0;
  RestoreReason reason = RestoreReason::Connect;
  std::string identification;  // the controller's identification record in hex
  std::string port;
  std::string version;  // the program's
  JobDetails job;       // the job at the time the point was kept
};

// The program's version, as the index entries name it.
std::string ProgramVersionText();

// The identification record as the folder and the index entry name it: lower-case hex.
std::string IdentificationHex(std::span<const unsigned char> record);

}  // namespace vzt
