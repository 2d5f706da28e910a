/*
 * A top-level window around a ChartView that shows either a LiveTrace's sample ring as it grows or
 * a recording read from a file. In live mode every sampleAdded signal refreshes the references
 * and, unless paused, moves the view's end to LiveEnd. Replay swaps the view's source for a
 * SamplesChartSource over recording_, and the slider then sets the end in tenths of a second.
 * ShowLive swaps back. Recording is started and stopped through the trace; its recordingChanged
 * signal drives RecordingChanged, which updates the button and status and reports each kind of
 * stop once. File dialogs and warnings go through function members assigned in the constructor.
 */
#include "gui/chart/ChartWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "gui/chart/BandLegend.h"
#include "gui/chart/ChartSources.h"
#include "gui/chart/LiveTrace.h"
#include "components/translator/Translator.h"
#include "datamodule/SerialDataModule.h"
#include "job/JobFields.h"
#include "platform/widgets/WidgetScaler.h"
#include "recorder/LiveRecorder.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// Texts of the chart window and the recorder's messages.
// On the design's 800 x 600 screen; larger screens scale it.
constexpr QSize kDesignedSize(780, 560);
// The slider moves in tenths of a second.
constexpr int kSliderSteps = 10;
// Header parameter names of the three references, in the order of the reference names passed to
// SetReferences.
const char* const kReferenceItems[] = {"RifLambdaAlMinimo", "RifLambdaFuoriMinimo", "RifLambdaInPotenza"};

// WindowCaption(30) is "30 s" and WindowCaption(120) is "2 min"; whole minutes are counted, so 90
// also gives "1 min".
QString WindowCaption(int seconds) {
  return seconds < 60 ? QStringLiteral("%1 s").arg(seconds) : QStringLiteral("%1 min").arg(seconds / 60);
}

// "0.55 V" from a recording's header; 0 when it does not read as a number.
double LeadingNumber(const std::string& text) {
  // Reads the text up to the first space: "0.55 V" gives 0.55, while "V" or an empty text gives 0.
  bool ok = false;
  const double v = QString::fromStdString(text).section(' ', 0, 0).toDouble(&ok);
  return ok ? v : 0;
}

}  // namespace

// BuildControls must come first because it creates view_ and the buttons that the calls below use.
// trace_alive_ is tested before touching the trace in the destructor and in hideEvent.
// ScaleLaidOutWindow runs last, once the layout is complete.
ChartWindow::ChartWindow(LiveTrace& trace, QWidget* parent)
    : QWidget(parent, Qt::Window), trace_(trace), trace_alive_(&trace), live_source_(std::make_unique<RingChartSource>(trace.Samples())) {
  setObjectName("ChartWindow");
  askRecordingPath = [this](const QString& suggested) {
    return AskFile(Text(Id(TextId::ChartRecord)), suggested, QFileDialog::AcceptSave);
  };
  askReplayPath = [this](const QString& folder) {
    return AskFile(Text(Id(TextId::ChartOpenRecording)), folder, QFileDialog::AcceptOpen);
  };
  showMessage = [this](const QString& text) {
    QMessageBox box(QMessageBox::Warning, Text(Id(TextId::ChartTitle)), text, QMessageBox::Ok, this);
    box.setFont(font());
    box.exec();
  };
  BuildControls();
  view_->SetSource(live_source_.get());
  connect(&trace_, &LiveTrace::sampleAdded, this, &ChartWindow::SampleAdded);
  connect(&trace_, &LiveTrace::recordingChanged, this, &ChartWindow::RecordingChanged);
  SetWindowSeconds(30);
  ApplyTexts();
  RecordingChanged();
  ScaleLaidOutWindow(this, kDesignedSize);
}

ChartWindow::~ChartWindow() {
  if (trace_alive_) trace_.SetWatched(false);
}

void ChartWindow::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  window_box_ = new QComboBox(this);
  window_box_->setObjectName("WindowBox");
  for (int seconds : kWindowSeconds) window_box_->addItem(WindowCaption(seconds), seconds);
  // activated fires only on a user's choice, so setCurrentIndex inside SetWindowSeconds does not
  // call it again.
  connect(window_box_, &QComboBox::activated, this,
          [this](int index) { SetWindowSeconds(window_box_->itemData(index).toInt()); });
  auto* windowLabel = new QLabel(this);
  windowLabel->setObjectName("WindowLabel");
  bar->addWidget(windowLabel);
  bar->addWidget(window_box_);

  auto button = [this, bar](const char* name, auto slot) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    // With tab-only focus, clicking a button does not focus it, so a following Space is not taken
    // by that button.
    b->setFocusPolicy(Qt::TabFocus);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  pause_ = button("PauseButton", [this] { SetPaused(!paused_); });
  record_ = button("RecordButton", [this] { ToggleRecording(); });
  open_ = button("OpenButton", [this] { OpenRecording(); });
  live_ = button("LiveButton", [this] { ShowLive(); });
  bar->addStretch(1);
  layout->addLayout(bar);
  // The series boxes have a row of their own, so that the window fits an 800-pixel screen.
  auto* series = new QHBoxLayout;
  for (std::size_t s = 0; s < kChartSeries.size(); ++s) {
    auto* box = new QCheckBox(this);
    box->setObjectName(QStringLiteral("SeriesBox%1").arg(s));
    box->setChecked(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, kChartSeries[s].colour);
    box->setPalette(palette);
    // A box only shows or hides its series in the view; the data is untouched.
    connect(box, &QCheckBox::toggled, this, [this, s](bool on) { view_->SetSeriesShown(s, on); });
    series_boxes_[s] = box;
    series->addWidget(box);
  }
  series->addStretch(1);
  layout->addLayout(series);

  view_ = new ChartView(this);
  view_->setObjectName("ChartView");
  layout->addWidget(view_, 1);
  legend_ = new BandLegend(this);
  legend_->setObjectName("BandLegend");
  layout->addWidget(legend_);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("ReplaySlider");
  connect(slider_, &QSlider::valueChanged, this, &ChartWindow::SliderMoved);
  layout->addWidget(slider_);
  status_ = new QLabel(this);
  status_->setObjectName("StatusLabel");
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status_);
}

// The file dialogs take the window's scaled font, as its message boxes do.
QString ChartWindow::AskFile(const QString& caption, const QString& start, int mode) {
  // mode is a QFileDialog::AcceptMode. Saving accepts new names and preselects the suggested path,
  // while opening needs an existing file. Cancelling, or ending with no selection, gives an empty
  // string.
  QFileDialog dialog(this, caption, start, Text(Id(TextId::RecordingFileFilter)));
  dialog.setAcceptMode(static_cast<QFileDialog::AcceptMode>(mode));
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (mode == QFileDialog::AcceptSave) dialog.selectFile(start);
  dialog.setFont(font());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

QString ChartWindow::Text(int id) const {
  TTranslator* translator = trace_.Module().Translator();
  // With no translator every text is empty.
  return translator ? QString::fromStdU16String(translator->GetString(id, 0)) : QString();
}

void ChartWindow::ApplyTexts() {
  // The label is not kept as a member, so it is found by object name.
  findChild<QLabel*>("WindowLabel")->setText(Text(Id(TextId::ChartWindowLabel)));
  pause_->setText(Text(paused_ ? Id(TextId::ChartResume) : Id(TextId::ChartPause)));
  open_->setText(Text(Id(TextId::ChartOpenRecording)));
  live_->setText(Text(Id(TextId::ChartLive)));
  std::array<QString, 6> captions, units;
  for (std::size_t s = 0; s < kChartSeries.size(); ++s) {
    captions[s] = Text(kChartSeries[s].captionId);
    units[s] = kChartSeries[s].unitId ? Text(kChartSeries[s].unitId) : QString();
    series_boxes_[s]->setText(captions[s]);
  }
  view_->SetTexts(captions, units, Text(Id(TextId::UnitSeconds)));
  // The legend's heading is BandLegend, and its four entries are the next four ids in order.
  legend_->SetTexts(Text(Id(TextId::BandLegend)), {Text(Id(TextId::BandLegend) + 1), Text(Id(TextId::BandLegend) + 2),
                                            Text(Id(TextId::BandLegend) + 3), Text(Id(TextId::BandLegend) + 4)});
  // RecordingChanged is rerun so the record button and status take the new language.
  RecordingChanged();
  setWindowTitle(Replaying() ? Text(Id(TextId::ChartTitle)) + " - " + QFileInfo(replay_path_).fileName() : Text(Id(TextId::ChartTitle)));
}

void ChartWindow::SetWindowSeconds(int seconds) {
  // A value not in the box's list is ignored. A paused live view keeps its end and only changes
  // width.
  const int index = window_box_->findData(seconds);
  if (index < 0) return;
  window_box_->setCurrentIndex(index);
  view_->SetWindow(seconds);
  if (Replaying())
    UpdateReplayRange();
  else if (!paused_ && !trace_.Samples().Empty())
    view_->SetEnd(LiveEnd());
}

void ChartWindow::SetPaused(bool paused) {
  paused_ = paused;
  pause_->setText(Text(paused_ ? Id(TextId::ChartResume) : Id(TextId::ChartPause)));
  if (!paused_ && !Replaying() && !trace_.Samples().Empty()) view_->SetEnd(LiveEnd());
}

double ChartWindow::LiveEnd() const {
  const SampleRing& ring = trace_.Samples();
  // Assumes a non-empty ring, which each caller checks. Until a full window is recorded the data
  // starts at the left edge: with the first sample at 2 s, the newest at 10 s and a 30 s window,
  // the end is 32.
  return std::max(ring.Newest().seconds, ring.At(0).seconds + view_->Window());
}

void ChartWindow::SampleAdded() {
  // Live samples are ignored during replay and while the window is hidden.
  if (Replaying() || !isVisible()) return;
  // The references are reread on every sample, so changes to them show at once.
  const std::array<double, 3> refs = trace_.References();
  view_->SetReferences(refs, {Text(Id(TextId::ReferenceIdle)), Text(Id(TextId::ReferenceOffIdle)), Text(Id(TextId::ReferencePower))});
  if (!paused_ && !trace_.Samples().Empty()) view_->SetEnd(LiveEnd());
}

void ChartWindow::ToggleRecording() {
  if (trace_.Recording()) {
    // Only a stop without an error and with a link gets the saved-in message; the other stops are
    // reported by RecordingChanged.
    trace_.StopRecording();
    // A stop the user asked for says where the file is; a failed one has said why.
    if (trace_.RecordingError().isEmpty() && !trace_.StoppedWithoutLink()) {
      saved_text_ = Text(Id(TextId::RecordingSavedIn)).arg(QDir::toNativeSeparators(trace_.RecordingPath()));
      RecordingChanged();
    }
    return;
  }
  // The previous recording's saved text is cleared before asking for a new file.
  saved_text_.clear();
  const QString suggested =
      QString::fromStdString(DefaultRecordingPath(QDateTime::currentMSecsSinceEpoch()));
  const QString path = askRecordingPath(suggested);
  // A failure to start is told as any stop is (RecordingChanged).
  if (!path.isEmpty()) trace_.StartRecording(path);
}

// While recording, the status shows the file, and the memory of already reported stops is cleared
// so the next stop is reported again. Once stopped, the status shows the replay or saved text. An
// error is told once per distinct text, and a stop without link once until the next recording.
void ChartWindow::RecordingChanged() {
  const bool recording = trace_.Recording();
  record_->setText(Text(recording ? Id(TextId::ChartStopRecording) : Id(TextId::ChartRecord)));
  if (recording) {
    status_->setText(Text(Id(TextId::ChartRecordingTo)).arg(trace_.RecordingPath()));
    stopped_error_shown_.clear();
    stop_without_link_shown_ = false;
    return;
  }
  status_->setText(Replaying() ? ReplayStatus() : saved_text_);
  status_->setToolTip(Replaying() ? JobToolTip() : QString());
  const QString error = trace_.RecordingError();
  if (!error.isEmpty()) {
    if (error != stopped_error_shown_) {
      stopped_error_shown_ = error;
      TellStop(Text(Id(TextId::RecordingStoppedKept)).arg(error, trace_.RecordingPath()));
    }
  } else if (trace_.StoppedWithoutLink() && !stop_without_link_shown_) {
    stop_without_link_shown_ = true;
    TellStop(Text(Id(TextId::RecordingStoppedWithoutLink)).arg(trace_.RecordingPath()));
  }
}

// The file, and the job it was recorded for.
QString ChartWindow::ReplayStatus() const {
  const std::string job = JobSummary(recording_.info.job);
  // The job line is added only when the recording names a job.
  return job.empty() ? replay_path_ : replay_path_ + "  \u2014  " + Text(Id(TextId::JobLine)).arg(QString::fromStdString(job));
}

QString ChartWindow::JobToolTip() const {
  QStringList lines;
  for (JobField field : kJobFields)
    if (const std::string& text = FieldText(recording_.info.job, field); !text.empty())
      lines << Text(Id(TextId::JobCustomer) + static_cast<int>(field)) + ": " + QString::fromStdString(text);
  return lines.join('\n');
}

void ChartWindow::TellStop(const QString& text) {
  status_->setText(text);
  showMessage(text);
}

void ChartWindow::OpenRecording() {
  const QString path = askReplayPath(QString::fromStdString(DefaultRecordingFolder()));
  if (!path.isEmpty()) Replay(path);
}

bool ChartWindow::Replay(const QString& path) {
  // QFile::encodeName gives the path in the file system's local encoding.
  Recording read = ReadRecording(QFile::encodeName(path).toStdString());
  if (read.samples.empty()) {
    showMessage(read.errorLine <= 1 ? Text(Id(TextId::NotARecording)).arg(path)
                                    : Text(Id(TextId::RecordingDamagedRow)).arg(path).arg(read.errorLine).arg(QString::fromStdString(read.error)));
    return false;
  }
  recording_ = std::move(read);
  replay_path_ = path;
  replay_ = std::make_unique<SamplesChartSource>(recording_.samples);
  view_->SetSource(replay_.get());
  // A reference absent from the header stays 0, and the view does not draw a 0 reference.
  std::array<double, 3> refs{};
  for (const auto& [name, value] : recording_.info.parameters)
    for (std::size_t r = 0; r < refs.size(); ++r)
      if (name == kReferenceItems[r]) refs[r] = LeadingNumber(value);
  view_->SetReferences(refs, {Text(Id(TextId::ReferenceIdle)), Text(Id(TextId::ReferenceOffIdle)), Text(Id(TextId::ReferencePower))});
  slider_->show();
  live_->show();
  // Pause has no meaning in replay; keyPressEvent ignores Space there too.
  pause_->hide();
  UpdateReplayRange();
  slider_->setValue(slider_->minimum());
  // setValue emits valueChanged only when the value changes, so the end is set explicitly.
  SliderMoved(slider_->value());
  ApplyTexts();
  // A recording cut short is still shown, with a warning naming the damaged row.
  if (!recording_.Complete()) {
    const QString text = Text(Id(TextId::RecordingDamagedRow)).arg(path).arg(recording_.errorLine).arg(QString::fromStdString(recording_.error));
    status_->setText(text);
    showMessage(text);
  }
  return true;
}

void ChartWindow::UpdateReplayRange() {
  if (!Replaying()) return;
  const double first = recording_.samples.front().seconds;
  const double last = recording_.samples.back().seconds;
  // The slider's lowest position is first + window, so the leftmost view starts at the first
  // sample; a recording shorter than the window starts at its last sample. Samples spanning 0 to
  // 95.3 s with a 30 s window give a range of 300 to 953 and a page step of 150.
  const double lowest = std::min(first + view_->Window(), last);
  slider_->setRange(static_cast<int>(lowest * kSliderSteps), static_cast<int>(std::ceil(last * kSliderSteps)));
  slider_->setPageStep(static_cast<int>(view_->Window() * kSliderSteps / 2));
  // setRange may have moved the value, so the view's end is set again from it.
  SliderMoved(slider_->value());
}

void ChartWindow::SliderMoved(int value) {
  if (Replaying()) view_->SetEnd(static_cast<double>(value) / kSliderSteps);
}

void ChartWindow::ShowLive() {
  replay_.reset();
  recording_ = Recording{};
  replay_path_.clear();
  view_->SetSource(live_source_.get());
  slider_->hide();
  live_->hide();
  pause_->show();
  // Unpausing and SampleAdded bring the view to the newest live sample.
  SetPaused(false);
  ApplyTexts();
  SampleAdded();
}

void ChartWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The trace is watched only while the window is shown; hideEvent and the destructor undo this.
  trace_.SetWatched(true);
  ApplyTexts();
  // The slider and the Live button belong to replay only.
  if (!Replaying()) {
    slider_->hide();
    live_->hide();
    SampleAdded();
  }
}

void ChartWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (trace_alive_) trace_.SetWatched(false);
}

void ChartWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !Replaying()) {
    SetPaused(!paused_);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

ChartWindow* ShowChartWindow(LiveTrace& trace, QWidget* from) {
  // The QPointer empties when the window is deleted, so a new one is made on the next call. A
  // different caller becomes the parent, and the geometry is saved and set back because setParent
  // may move the window.
  static QPointer<ChartWindow> window;
  if (!window) window = new ChartWindow(trace, from);
  if (window->parentWidget() != from) {
    const QRect where = window->geometry();
    window->setParent(from, Qt::Window);
    window->setGeometry(where);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace vzt
