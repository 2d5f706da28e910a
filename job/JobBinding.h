#pragma once

#include <string>

namespace vzt {

// Which controller the job belongs to: a job is typed for the car on the cable, so it goes
// when another controller connects and stays when the same one comes back. A job typed
// with no controller connected belongs to the next one that connects.
class JobBinding {
 public:
  // The job was typed or loaded while the controller of this identification (hex; empty:
  // none) was connected.
  void Entered(std::string identification) { owner_ = std::move(identification); }
  // A controller connected; true when the job was for another one and must be cleared.
  bool ClearsFor(const std::string& identification);

  const std::string& Owner() const { return owner_; }

 private:
  std::string owner_;
};

}  // namespace vzt
