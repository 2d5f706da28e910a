/*
 * Runs one soak: Start plugs in the simulated controller, loads the library, builds the data
 * module around the quiet host and connects; Operate mixes edits, saves, loads and timed unplugs
 * between stretches of main-thread processing; Finish tears down in order and turns counts into
 * report entries. After each operation Settle reconnects, reads everything back or just checks,
 * and CheckBelief compares the controller's memory file with what the program believes it holds.
 */
#include "bench/soak/SoakRun.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "components/data/SerialData.h"
#include "datamodule/SerialDataModule.h"
#include "platform/MainThread.h"

namespace vzt::soak {

namespace {

// Bytes the controller changes by itself (the default position it learns) or that erase
// its whole memory (the check-up command): the program does not own them.
constexpr int kLearnedDefaultAddress = 122;
constexpr int kCheckupAddress = 161;
constexpr int kUsbPort = 4;
constexpr int kConnectAttempts = 30;
constexpr int kResyncAttempts = 10;
constexpr std::size_t kShownDifferences = 4;

// Only byte-addressed parameters away from the two excluded addresses are edited and compared with
// the controller's memory.
bool OwnedByTheProgram(const TQorNumber& p) {
  return p.ByAddress && p.Address != kLearnedDefaultAddress && p.Address != kCheckupAddress;
}

// The second field of /proc/self/statm is the resident size in pages; e.g. 25600 pages of 4096
// bytes give 100.0 MB. An unreadable file gives 0.
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long total = 0;
  long resident = 0;
  statm >> total >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1048576.0;
}

int ThreadCount() {
  std::error_code ec;
  int threads = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++threads;
  return threads;
}

// E.g. six lines with most 4 give the first four, then "; and 2 more".
std::string Join(const std::vector<std::string>& lines, std::size_t most) {
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < most; ++i) text += (i ? "; " : "") + lines[i];
  if (lines.size() > most) text += "; and " + std::to_string(lines.size() - most) + " more";
  return text;
}

}  // namespace

SoakRun::SoakRun(const SoakOptions& options)
    : options_(options), random_(options.seed), controller_(options_) {}

SoakRun::~SoakRun() = default;

// Finish runs even when Start failed, and the seconds are taken after it, so they include the
// teardown.
SoakReport SoakRun::Run() {
  started_ = Clock::now();
  if (Start()) {
    Operate(started_ + std::chrono::seconds(options_.seconds));
    if (LinkOpen()) CheckBelief("at the end");
  }
  Finish();
  report_.seconds = Seconds();
  return report_;
}

bool SoakRun::Start() {
  folder_ = SimulatorProcess::MakeTemporaryFolder();
  std::string error;
  // Only Load fills error, so an empty one means the folder or the controller failed.
  if (folder_.empty() || !controller_.PlugIn() || !library_.Load(error)) {
    Problem(error.empty() ? "the simulated controller did not start" : error);
    return false;
  }
  ::setenv("SERQOR_DEVICE", controller_.LinkPath().c_str(), 1);
  DataModuleOptions options;
  options.host = &host_;
  module_ = std::make_unique<TSerialDataModule>(options);
  belief_ = std::make_unique<ControllerBelief>();
  live_ = std::make_unique<LiveWatch>();
  // editable_ and the belief cover the same parameters: each one kept is both listened to and
  // offered for edits.
  for (Component* c : module_->Components()) {
    auto* parameter = dynamic_cast<TQorNumber*>(c);
    if (parameter && OwnedByTheProgram(*parameter)) {
      belief_->Listen(parameter);
      editable_.push_back(parameter);
    }
  }
  live_->Watch(module_->Packet("ValoreGiri"));
  if (!Connect()) {
    Problem("no connection to the simulated controller at the start");
    return false;
  }
  CheckBelief("after connecting");
  return true;
}

void SoakRun::Operate(Clock::time_point end) {
  // The baseline comes at rss_baseline_s or a quarter of the run, whichever is sooner: a 120 s run
  // measures at 30 s.
  const double baseline_s =
      std::min<double>(options_.rss_baseline_s, static_cast<double>(options_.seconds) / 4);
  auto next_unplug = started_ + std::chrono::seconds(options_.unplug_every_s);
  std::uniform_real_distribution<double> pause(0.3, 1.5);
  std::uniform_int_distribution<int> choice(0, 99);
  // One of each first, so that even a short run saves and loads, and the memory measured
  // after the first stretch already holds what these need once (the cipher's provider).
  Save();
  Load();
  while (Clock::now() < end) {
    RunLiveData(pause(random_));
    if (report_.rss_baseline_mb == 0 && Seconds() >= baseline_s) NoteRss();
    if (Clock::now() >= end) break;
    // A due unplug replaces the random operation, and the next one is timed from after the
    // reconnect, so unplugs fall later than multiples of unplug_every_s.
    if (Clock::now() >= next_unplug) {
      UnplugAndPlugIn();
      next_unplug = Clock::now() + std::chrono::seconds(options_.unplug_every_s);
      continue;
    }
    // Of 100 picks, 70 edit, 15 save and 15 load.
    const int pick = choice(random_);
    if (pick < 70)
      Edit();
    else if (pick < 85)
      Save();
    else
      Load();
  }
  // A run too short for the baseline still gets one, taken just before the end measure.
  if (report_.rss_baseline_mb == 0) NoteRss();
  report_.rss_end_mb = ResidentMb();
}

// Stops the refresher and disconnects before taking the live counts; the watch and belief go
// before the module they listen to, the module before the library, the library before the
// controller, and pending main-thread work is processed before threads are counted.
void SoakRun::Finish() {
  if (module_) {
    module_->PauseRefresher();
    module_->Disconnect(false);
  }
  report_.live_updates = live_ ? live_->Updates() : 0;
  report_.longest_live_gap_s = live_ ? live_->LongestGapS() : 0;
  live_.reset();
  belief_.reset();
  module_.reset();
  library_.Unload();
  controller_.Unplug();
  MainThread::Instance().ProcessPending();
  report_.threads_at_end = ThreadCount();

  report_.transfers = link_.Transfers();
  report_.failed_transfers = link_.Failures();
  report_.writes = link_.Writes();
  report_.largest_latency_ms = link_.LargestLatencyMs();
  report_.slowest_operation = link_.SlowestOperation();
  report_.line = controller_.Counts();
  if (report_.longest_live_gap_s > options_.live_gap_limit_s)
    Problem("live data stopped for " + std::to_string(report_.longest_live_gap_s) + " s");
  const double growthLimit = options_.rss_growth_limit_percent / 100.0;
  // With a 10 % limit, 100 MB may grow to 110 MB before this counts.
  if (report_.rss_baseline_mb > 0 && report_.rss_end_mb > report_.rss_baseline_mb * (1 + growthLimit))
    Problem("memory grew from " + std::to_string(report_.rss_baseline_mb) + " MB to " +
            std::to_string(report_.rss_end_mb) + " MB");
  if (report_.threads_at_end != 1)
    Problem(std::to_string(report_.threads_at_end - 1) + " threads left behind");
  std::error_code ec;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

// Each attempt replaces the link object and wraps the new one in the counting link, so counts
// continue across objects. A connection reported done but with transfer failures on the way is
// followed by a full re-read; a failed attempt lets live data run half a second first.
bool SoakRun::Connect() {
  PauseLiveData();
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    module_->Disconnect(false);
    TSerialLink* link = library_.Renew();
    if (!link) break;
    link_.Use(link);
    module_->QorConnection()->AttachLink(&link_, library_.DeviceQuery());
    const std::uint64_t failures = link_.Failures();
    if (module_->Connect(kUsbPort, kConnectRefresherOn) == kConnectDone && LinkOpen()) {
      ResumeLiveData();
      return link_.Failures() == failures || Resync();
    }
    RunLiveData(0.5);
  }
  return false;
}

// Re-reads everything until one pass ends with no new transfer failure and the link still open; a
// closed link hands over to Connect, which may call Resync again.
bool SoakRun::Resync() {
  ++report_.resyncs;
  for (int attempt = 0; attempt < kResyncAttempts; ++attempt) {
    if (!LinkOpen()) return Connect();
    const std::uint64_t failures = link_.Failures();
    module_->ReadAll();
    if (link_.Failures() == failures && LinkOpen()) return true;
  }
  return false;
}

// A closed link means connecting again; an uncertain result on an open link means reading
// everything back; otherwise it only checks. The belief is checked in each case, even after a
// failed reconnect.
void SoakRun::Settle(bool uncertain, const std::string& what) {
  if (!LinkOpen()) {
    if (!Connect()) Problem("no connection again after the " + what);
    CheckBelief("after connecting again after the " + what);
  } else if (uncertain) {
    if (!Resync()) Problem("could not read everything back after the " + what);
    CheckBelief("after reading everything back after the " + what);
  } else {
    CheckBelief("after the " + what + ", reported done");
  }
}

void SoakRun::CheckBelief(const std::string& when) {
  ++report_.belief_checks;
  const auto memory = controller_.Memory();
  if (!memory) {
    Problem("the controller's memory file cannot be read " + when);
    return;
  }
  const auto differences = belief_->Differences(*memory);
  if (!differences.empty())
    Problem("the controller does not hold what the program believes " + when + ": " +
            Join(differences, kShownDifferences));
}

void SoakRun::Edit() {
  std::uniform_int_distribution<std::size_t> which(0, editable_.size() - 1);
  TQorNumber* parameter = editable_[which(random_)];
  const std::optional<double> value = RandomValue(parameter);
  // A parameter with no value found in 32 tries is skipped and not counted as an edit.
  if (!value) return;
  ++report_.edits;
  const std::uint64_t failures = link_.Failures();
  const bool done = parameter->SetData(*value);
  if (!done) ++report_.failed_operations;
  // Uncertain when SetData failed or any transfer failed during it, even if it reported done.
  Settle(!done || link_.Failures() != failures, "edit of " + parameter->Name());
}

void SoakRun::Save() {
  ++report_.saves;
  PauseLiveData();
  if (!module_->PauseRefresher()) Problem("the refresher did not pause for a save");
  // Three file names rotate by the save count: saves 1, 2, 3, 4 write saved-1, saved-2, saved-0,
  // saved-1.
  const std::string file = folder_ + "/saved-" + std::to_string(report_.saves % 3) + ".qcf";
  // Saving writes what the program holds; it needs no controller and must never fail.
  if (module_->Save(file)) {
    if (std::find(saved_files_.begin(), saved_files_.end(), file) == saved_files_.end())
      saved_files_.push_back(file);
  } else {
    ++report_.failed_operations;
    Problem("a save failed: " + std::string(host_.LastMessage().begin(), host_.LastMessage().end()));
  }
  module_->DataRefresher()->SetEnabled(true);
  ResumeLiveData();
}

void SoakRun::Load() {
  if (saved_files_.empty()) return;
  ++report_.loads;
  std::uniform_int_distribution<std::size_t> which(0, saved_files_.size() - 1);
  PauseLiveData();
  if (!module_->PauseRefresher()) Problem("the refresher did not pause for a load");
  const std::uint64_t failures = link_.Failures();
  const bool done = module_->Load(saved_files_[which(random_)]);
  if (!done) ++report_.failed_operations;
  module_->DataRefresher()->SetEnabled(true);
  ResumeLiveData();
  Settle(!done || link_.Failures() != failures, "load");
}

// The device goes away under the program: whatever it tries meanwhile must not report
// success; then it comes back and the program connects again.
void SoakRun::UnplugAndPlugIn() {
  ++report_.unplugs;
  PauseLiveData();
  controller_.Unplug();
  // Edits the first two editable parameters, the same one twice when there is only one; each must
  // fail while the device is gone.
  for (int i = 0; i < 2; ++i) {
    TQorNumber* parameter = editable_[static_cast<std::size_t>(i) % editable_.size()];
    const std::optional<double> value = RandomValue(parameter);
    if (value && parameter->SetData(*value))
      Problem("an edit of " + parameter->Name() + " reported done while the device was unplugged");
  }
  RunLiveData(1);
  if (!controller_.PlugIn()) {
    Problem("the simulated controller did not start again");
    return;
  }
  if (!Connect()) Problem("no connection after plugging in again");
  CheckBelief("after plugging in again");
}

// Handles main-thread work in 20 ms waits until the time is up; this is where live updates arrive.
void SoakRun::RunLiveData(double seconds) {
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
  while (Clock::now() < until) MainThread::Instance().WaitAndProcess(std::chrono::milliseconds(20));
}

void SoakRun::PauseLiveData() {
  if (live_) live_->Pause();
}

void SoakRun::ResumeLiveData() {
  // The gap restarts only with a link open, so time disconnected never counts.
  if (live_ && LinkOpen()) live_->Expect();
}

bool SoakRun::LinkOpen() const {
  return module_ && module_->LinkOpen();
}

// A value the parameter's bits can hold, that its conversion expresses and its limits keep.
std::optional<double> SoakRun::RandomValue(TQorNumber* parameter) {
  for (int attempt = 0; attempt < 32; ++attempt) {
    // Masks a random byte with the parameter's bits, converts it and rejects the conversion's
    // markers and values beyond the limits; e.g. mask 0x0F turns 0xB7 into 0x07.
    const int raw = static_cast<int>(random_() & 0xFF) & parameter->DataMask();
    const double user = parameter->ConvertValueToUser(raw);
    if (user == kNotInTable || user == kZeroDenominator || parameter->BeyondLimits(user)) continue;
    return user;
  }
  return std::nullopt;
}

double SoakRun::Seconds() const {
  return std::chrono::duration<double>(Clock::now() - started_).count();
}

void SoakRun::NoteRss() {
  report_.rss_baseline_mb = ResidentMb();
  report_.rss_baseline_at_s = Seconds();
}

void SoakRun::Problem(const std::string& text) {
  // The first few say what went wrong; a flood of the same would only hide the report.
  if (report_.problems.size() < 20) report_.problems.push_back(text);
}

}  // namespace vzt::soak
