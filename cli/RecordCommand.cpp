/*
 * Records a controller's live data to a file until the time is up, a stop signal arrives, the
 * writer fails or the link is lost. One LiveFeed feeds both the LiveRecorder and a PacketWatch.
 * The main thread is served in 20 ms waits so that the refresher's packets get through. The signal
 * handlers only set a flag, which the loop reads.
 */
#include "cli/RecordCommand.h"

#include <chrono>
#include <csignal>
#include <cstdio>

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/PacketWatch.h"
#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "datamodule/SerialDataModule.h"
#include "platform/MainThread.h"
#include "recorder/LiveFeed.h"
#include "recorder/LiveRecorder.h"

namespace vzt {

namespace {

// Written from a signal handler, hence volatile sig_atomic_t; StopSignals clears it at the start
// of each recording.
volatile std::sig_atomic_t g_stop = 0;

void AskToStop(int) { g_stop = 1; }

// Ctrl+C or a polite kill ends the recording with the file complete.
class StopSignals {
 public:
  // Saves the handlers it replaces so that the destructor can put them back; the stop handlers
  // last only as long as the recording.
  StopSignals() {
    g_stop = 0;
    previous_int_ = std::signal(SIGINT, AskToStop);
    previous_term_ = std::signal(SIGTERM, AskToStop);
  }
  ~StopSignals() {
    std::signal(SIGINT, previous_int_);
    std::signal(SIGTERM, previous_term_);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  void (*previous_int_)(int);
  void (*previous_term_)(int);
};

// Wall-clock milliseconds since the epoch, used for the recording's description; timing the
// recording uses steady_clock instead.
std::int64_t WallMsNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace


// The time being up does not end a recording whose link is closed: without data for the
// bound it ends as lost, so that a loss near the end is not taken for success.
int RecordLive(TSerialDataModule& module, const CliTexts& texts, const std::string& file, int seconds,
               bool offline) {
  if (offline) {
    PrintError(texts.Get(CliText::RecordNeedsController));
    return kExitFailure;
  }
  LiveFeed feed(module);
  LiveRecorder recorder(feed);
  const PacketWatch watch(feed);
  bool failed = false;
  recorder.onFailed = [&] { failed = true; };
  if (!recorder.Start(file, DescribeRecording(module, module.LinkPortText(), WallMsNow()))) {
    PrintError(recorder.Writer().ErrorText());
    return kExitFailure;
  }
  PrintMessage(texts.Get(seconds > 0 ? CliText::RecordingTo : CliText::RecordingUntilStopped, {file}));
  TDataRefresher* refresher = module.DataRefresher();
  refresher->SetEnabled(true);
  const StopSignals signals;
  // With seconds 0 the loop condition never looks at this bound.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool lost = false;
  // Example: with seconds 60 and the link closed at 59 s, the loop goes on past the bound while
  // LinkOpen is false. It ends once PacketWatch has seen no packet for 3 s, which sets lost.
  while (!g_stop && !failed && !lost &&
         (seconds == 0 || std::chrono::steady_clock::now() < until || !module.LinkOpen())) {
    MainThread::Instance().WaitAndProcess(std::chrono::milliseconds(20));
    lost = watch.LinkLost();
  }
  refresher->SetEnabled(false);
  // Marks the recording as cut short, whether the watch timed out or the link was found closed.
  if (lost || !module.LinkOpen()) recorder.MarkLinkLost();
  const bool closed = recorder.Stop();
  const std::size_t rows = recorder.Writer().RowsWritten();
  if (failed || !closed || lost) {
    const std::string why =
        lost && !failed ? texts.Get(CliText::LinkLost, {std::to_string(kLinkLostSeconds)}) : recorder.Writer().ErrorText();
    PrintError(texts.Get(CliText::RecordingStopped, {why, std::to_string(rows), file}));
    // Paused on failure too; its result does not matter here, since the exit status is already a
    // failure.
    module.PauseRefresher();
    return kExitFailure;
  }
  PrintMessage(texts.Get(CliText::RowsRecorded, {std::to_string(rows), file}));
  // Even a complete recording ends with failure when the refresher cannot be paused.
  return module.PauseRefresher() ? kExitOk : kExitFailure;
}

}  // namespace vzt
