#pragma once

#include <optional>
#include <set>
#include <string>

#include "job/JobDetails.h"

namespace vzt {

struct LoadOptions {
  // Component names of the parameters to load; empty: every parameter of the file. The
  // others keep what the controller holds (their bytes change only where a loaded
  // parameter's handler rescales them).
  std::set<std::string, std::less<>> only;
};

// How the last load went.
struct LoadOutcome {
  enum class Stop {
    None,
    FileUnreadable,        // nothing changed
    ControllerUnreadable,  // the controller could not be read first: nothing written
    WriteFailed,           // the controller holds part of the file
  };
  Stop stop = Stop::None;
  bool fileComplete = true;     // every parameter tried had a readable value in the file
  std::string failedParameter;  // the parameter whose read or write failed
  int parameters = 0;           // parameters whose bytes the load changes
  int parametersWritten = 0;    // of those, the ones that now hold their new value
  bool online = false;          // the load went to a controller, not only into the program
  std::optional<JobDetails> job;  // the file's job, when it has one

  bool Complete() const { return stop == Stop::None && fileComplete; }
  bool PartlyWritten() const { return stop == Stop::WriteFailed; }
};

}  // namespace vzt
