#pragma once

#include <string>

namespace vzt {

// Who a job on a car is for and who did it, as the installer typed it. Kept with the saved
// configuration, the restore points and the recordings, and printed on the report.
struct JobDetails {
  std::string customer;
  std::string plate;
  std::string vehicle;
  std::string installer;
  std::string notes;

  bool Empty() const {
    return customer.empty() && plate.empty() && vehicle.empty() && installer.empty() && notes.empty();
  }
  friend bool operator==(const JobDetails&, const JobDetails&) = default;
};

}  // namespace vzt
