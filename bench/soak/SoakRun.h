#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/soak/ControllerBelief.h"
#include "bench/soak/CountingLink.h"
#include "bench/soak/LinkLibrary.h"
#include "bench/soak/LiveWatch.h"
#include "bench/soak/SimulatedController.h"
#include "bench/soak/SoakHost.h"
#include "bench/soak/SoakOptions.h"
#include "bench/soak/SoakReport.h"

namespace vzt {
class TSerialDataModule;
class TQorNumber;
}  // namespace vzt

namespace vzt::soak {

// One soak run: the data module, through the real library, against the simulated
// controller on a bad line, for the options' time. After every operation the program
// reported as done, the controller's memory must hold what the program believes; after one
// that failed, the program reads everything back and the same must hold then.
class SoakRun {
 public:
  explicit SoakRun(const SoakOptions& options);
  ~SoakRun();

  SoakReport Run();

 private:
  using Clock = std::chrono::steady_clock;

  bool Start();
  void Operate(Clock::time_point end);
  void Finish();

  bool Connect();
  bool Resync();
  // What comes after every operation: reconnect after a lost link, read back after a
  // failure, and compare the controller's memory with the program's belief.
  void Settle(bool uncertain, const std::string& what);
  void CheckBelief(const std::string& when);

  void Edit();
  void Save();
  void Load();
  void UnplugAndPlugIn();
  void RunLiveData(double seconds);
  void PauseLiveData();
  void ResumeLiveData();

  bool LinkOpen() const;
  std::optional<double> RandomValue(TQorNumber* parameter);
  double Seconds() const;
  void NoteRss();
  void Problem(const std::string& text);

  SoakOptions options_;
  SoakReport report_;
  std::mt19937 random_;
  Clock::time_point started_;
  std::string folder_;
  std::vector<std::string> saved_files_;

  SimulatedController controller_;
  LinkLibrary library_;
  CountingLink link_;
  SoakHost host_;
  std::unique_ptr<TSerialDataModule> module_;
  std::unique_ptr<ControllerBelief> belief_;
  std::unique_ptr<LiveWatch> live_;
  std::vector<TQorNumber*> editable_;
};

}  // namespace vzt::soak
