#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "gui/chart/ChartView.h"
#include "recorder/CsvRecordingReader.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace vzt {

class BandLegend;
class LiveTrace;

// The chart window: the live data of LiveTrace, or a recording read back. Time windows of
// 10 s, 30 s, 2 min and 10 min; pause (the data keeps coming in) and resume; the cursor;
// each series can be hidden; recording start and stop; a recording is replayed with a
// time slider.
class ChartWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWindowSeconds[] = {10, 30, 120, 600};

  ChartWindow(LiveTrace& trace, QWidget* parent = nullptr);
  ~ChartWindow() override;

  // Shows a recording instead of the live data; false when it has no row to show. A
  // damaged row is told with its line, and the rows before it show.
  bool Replay(const QString& path);
  void ShowLive();
  bool Replaying() const { return replay_ != nullptr; }

  void SetWindowSeconds(int seconds);
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }
  void ToggleRecording();
  void ApplyTexts();

  ChartView& View() { return *view_; }
  QSlider& Slider() { return *slider_; }
  QLabel& Status() { return *status_; }
  BandLegend& Legend() { return *legend_; }

  // What asks the user for a file and tells of a problem; tests replace them.
  std::function<QString(const QString& suggested)> askRecordingPath;
  std::function<QString(const QString& folder)> askReplayPath;
  std::function<void(const QString& text)> showMessage;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void SampleAdded();
  // The right edge while live: the newest sample, and a full window once there is one.
  double LiveEnd() const;
  void RecordingChanged();
  // A recording that stopped by itself or without its link: in the status line and a message.
  void TellStop(const QString& text);
  void OpenRecording();
  QString ReplayStatus() const;
  QString JobToolTip() const;
  void SliderMoved(int value);
  void UpdateReplayRange();
  QString Text(int id) const;
  QString AskFile(const QString& caption, const QString& start, int mode);

  LiveTrace& trace_;
  QPointer<LiveTrace> trace_alive_;  // the trace may go first at exit
  std::unique_ptr<ChartSource> live_source_;
  std::unique_ptr<ChartSource> replay_;
  Recording recording_;
  QString replay_path_;
  bool paused_ = false;
  QString stopped_error_shown_;
  QString saved_text_;  // where the recording the user stopped was saved
  bool stop_without_link_shown_ = false;

  ChartView* view_ = nullptr;
  QComboBox* window_box_ = nullptr;
  QPushButton* pause_ = nullptr;
  QPushButton* record_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* live_ = nullptr;
  std::array<QCheckBox*, 6> series_boxes_{};
  QSlider* slider_ = nullptr;
  BandLegend* legend_ = nullptr;
  QLabel* status_ = nullptr;
};

// Opens the one chart window (creating it the first time) over `from`, the window whose
// command asked for it, so that it takes input beside a modal window.
ChartWindow* ShowChartWindow(LiveTrace& trace, QWidget* from);

}  // namespace vzt
