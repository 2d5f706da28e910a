#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "recorder/LiveFeed.h"
#include "recorder/LiveRecorder.h"
#include "recorder/SampleRing.h"

namespace vzt {

class TSerialDataModule;

// The live data behind the chart window, kept while the program runs: the newest samples
// (ten minutes and a little more) and the recording, which goes on while the chart window
// is closed. While someone wants live data (an open chart, a recording) the refresher is
// kept on, except while the program works on the controller on its own (connecting,
// saving, loading: the wait window shows). A recording ends, its file complete, when the
// user disconnects and at exit; a lost link leaves a gap row in it, written when the loss
// is seen, and a recording stopped before the link came back says so.
class LiveTrace : public QObject {
  Q_OBJECT

 public:
  // At ten packets a second, ten minutes and a margin.
  static constexpr std::size_t kCapacity = 7200;

  // `reconnecting` tells whether a closed link is being brought back.
  LiveTrace(TSerialDataModule& module, std::function<bool()> reconnecting, QObject* parent = nullptr);
  ~LiveTrace() override;

  const SampleRing& Samples() const { return ring_; }
  TSerialDataModule& Module() { return module_; }
  LiveFeed& Feed() { return feed_; }

  bool StartRecording(const QString& path);
  void StopRecording();
  bool Recording() const { return recorder_.Recording(); }
  QString RecordingPath() const;
  // Why the last recording stopped by itself, or failed to start; empty otherwise.
  QString RecordingError() const { return error_; }
  // The last recording stopped while its link was lost and not yet back.
  bool StoppedWithoutLink() const { return stopped_without_link_; }

  // An open chart window wants data.
  void SetWatched(bool watched);
  // The lambda references of the configuration, in volts: idle, off idle, power.
  std::array<double, 3> References() const;

 signals:
  void sampleAdded();
  void recordingChanged();

 private:
  void Add(const LiveSample& sample);
  void KeepDataFlowing();
  void NoteLostLink();
  bool LinkOpen() const;

  TSerialDataModule& module_;
  std::function<bool()> reconnecting_;
  LiveFeed feed_;
  LiveRecorder recorder_;
  SampleRing ring_{kCapacity};
  QTimer keeper_;
  bool watched_ = false;
  // A recording ends when the link closes for good, not when it starts without one.
  bool link_was_open_ = false;
  // Lost while recording, and no packet since.
  bool link_lost_ = false;
  bool stopped_without_link_ = false;
  QString error_;
};

}  // namespace vzt
