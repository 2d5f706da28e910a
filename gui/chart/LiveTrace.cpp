/*
 * Keeps the chart's live data flowing while the program runs. The feed's listener pushes each
 * sample into the ring and signals the chart, while the recorder writes the same feed to a file. A
 * 500 ms timer re-checks the link: a link that closes ends the recording unless a reconnect is
 * under way, in which case the recorder marks the loss. The refresher is switched back on while
 * the chart watches or a recording runs, unless the module shows a wait window. Recording errors
 * are read from the writer and announced through recordingChanged.
 */
#include "gui/chart/LiveTrace.h"

#include <QFile>
#include <chrono>

#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "components/data/SerialData.h"
#include "datamodule/SerialDataModule.h"

namespace vzt {

namespace {

constexpr int kKeeperMs = 500;
const char* const kReferenceItems[] = {"RifLambdaAlMinimo", "RifLambdaFuoriMinimo", "RifLambdaInPotenza"};

std::int64_t WallMsNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

QString PortText(TSerialDataModule& module) { return QString::fromStdString(module.LinkPortText()); }

}  // namespace

LiveTrace::LiveTrace(TSerialDataModule& module, std::function<bool()> reconnecting, QObject* parent)
    : QObject(parent), module_(module), reconnecting_(std::move(reconnecting)), feed_(module), recorder_(feed_) {
  feed_.AddListener([this](const LiveSample& s) { Add(s); });
  recorder_.onFailed = [this] {
    error_ = QString::fromStdString(recorder_.Writer().ErrorText());
    emit recordingChanged();
  };
  keeper_.setInterval(kKeeperMs);
  connect(&keeper_, &QTimer::timeout, this, &LiveTrace::KeepDataFlowing);
  keeper_.start();
}

LiveTrace::~LiveTrace() { recorder_.Stop(); }

void LiveTrace::Add(const LiveSample& sample) {
  // Any packet means the link is back, so a later stop is no longer reported as stopped without
  // link.
  link_lost_ = false;
  ring_.Push(sample);
  emit sampleAdded();
}

bool LiveTrace::StartRecording(const QString& path) {
  error_.clear();
  link_lost_ = false;
  stopped_without_link_ = false;
  // Starting without a link leaves this false, so the recording is not stopped before the link has
  // opened once.
  link_was_open_ = LinkOpen();
  const RecordingInfo info = DescribeRecording(module_, PortText(module_).toStdString(), WallMsNow());
  const bool started = recorder_.Start(QFile::encodeName(path).toStdString(), info);
  if (!started) error_ = QString::fromStdString(recorder_.Writer().ErrorText());
  // Turns the refresher on at once instead of waiting up to 500 ms for the timer.
  KeepDataFlowing();
  emit recordingChanged();
  return started;
}

void LiveTrace::StopRecording() {
  if (!recorder_.Recording()) return;
  // Read before Stop, which would not change it, so the chart can tell the file ends during a gap.
  stopped_without_link_ = link_lost_;
  if (!recorder_.Stop()) error_ = QString::fromStdString(recorder_.Writer().ErrorText());
  emit recordingChanged();
}

QString LiveTrace::RecordingPath() const { return QFile::decodeName(recorder_.Writer().Path().c_str()); }

void LiveTrace::SetWatched(bool watched) {
  watched_ = watched;
  KeepDataFlowing();
}

bool LiveTrace::LinkOpen() const { return module_.LinkOpen(); }

// The configuration window switches the refresher off when it closes; the chart and the
// recording still want it. Connecting, saving and loading pause it and show the wait
// window: then it is left alone.
void LiveTrace::KeepDataFlowing() {
  const bool open = LinkOpen();
  // Only an open-to-closed change counts, and link_was_open_ then turns false, so each loss is
  // noted once.
  if (recorder_.Recording() && link_was_open_ && !open) {
    if (!(reconnecting_ && reconnecting_())) {
      StopRecording();  // disconnected, not lost: the recording is over
      return;
    }
    NoteLostLink();
  }
  link_was_open_ = open;
  if ((watched_ || recorder_.Recording()) && open && !module_.CurrentWaitWindow())
    module_.DataRefresher()->SetEnabled(true);
}

void LiveTrace::NoteLostLink() {
  link_lost_ = true;
  recorder_.MarkLinkLost();
}

std::array<double, 3> LiveTrace::References() const {
  std::array<double, 3> volts{};
  for (std::size_t i = 0; i < volts.size(); ++i)
    if (TQorNumber* n = module_.Number(kReferenceItems[i])) volts[i] = n->GetDouble();
  return volts;
}

}  // namespace vzt
