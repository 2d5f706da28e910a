/*
 * Plays a list of frames as a looping animation. The timer only asks for repaints; the frame drawn
 * comes from the time elapsed since Play, so late or missed ticks never slow it down. Stop freezes
 * on the frame then shown.
 */
#include "platform/widgets/AnimationPlayer.h"

#include <QPainter>
#include <algorithm>

namespace vzt {

AnimationPlayer::AnimationPlayer(QWidget* parent) : QWidget(parent) {
  connect(&ticker_, &QTimer::timeout, this, [this] { update(); });
}

void AnimationPlayer::SetClip(std::vector<QImage> frames, int frameMs) {
  frames_ = std::move(frames);
  frame_ms_ = std::max(1, frameMs);
  // The old stopped index need not exist in the new clip, so it goes back to 0.
  stopped_frame_ = 0;
  if (playing_) ticker_.start(frame_ms_);
  update();
}

void AnimationPlayer::Play() {
  playing_ = true;
  clock_.start();
  ticker_.start(frame_ms_);
  update();
}

void AnimationPlayer::Stop() {
  // CurrentFrame is read while playing_ is still true; afterwards it would return the old stopped
  // frame.
  stopped_frame_ = CurrentFrame();
  playing_ = false;
  ticker_.stop();
}

int AnimationPlayer::FrameAt(qint64 elapsedMs) const {
  if (frames_.empty() || elapsedMs < 0) return 0;
  // With frameMs 100 and a FrameCount of 5, 1234 ms gives 12 % 5, frame 2.
  return static_cast<int>((elapsedMs / frame_ms_) % FrameCount());
}

int AnimationPlayer::CurrentFrame() const { return playing_ ? FrameAt(clock_.elapsed()) : stopped_frame_; }

QSize AnimationPlayer::sizeHint() const {
  return frames_.empty() ? QSize(0, 0) : frames_.front().deviceIndependentSize().toSize();
}

void AnimationPlayer::paintEvent(QPaintEvent*) {
  if (frames_.empty()) return;
  QPainter painter(this);
  const QImage& frame = Frame(CurrentFrame());
  // A frame with more pixels than the window (a high-density screen) is drawn at its size in
  // the window's pixels.
  const QSize shown = frame.deviceIndependentSize().toSize();
  const QPoint topLeft((width() - shown.width()) / 2, (height() - shown.height()) / 2);
  painter.drawImage(topLeft, frame);
}

}  // namespace vzt
