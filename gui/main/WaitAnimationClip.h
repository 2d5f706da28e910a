#pragma once

#include <QImage>
#include <QSize>
#include <vector>

namespace vzt {

// The program's animation for the wait window: a computer sending data along a cable to
// the controller, whose lamp lights when the data arrives. Frames of 120 x 32 pixels in the
// 16 standard colours, 200 ms each, played in a loop.
inline constexpr int kWaitClipFrames = 9;
inline constexpr int kWaitClipWidth = 120;
inline constexpr int kWaitClipHeight = 32;
inline constexpr int kWaitClipFrameMs = 200;

// The frames drawn to fill `size` pixels of a window whose screen has `pixelRatio` device
// pixels per pixel: each has size × pixelRatio pixels of its own, so that the clip is as sharp
// as the window's text at any size on any screen.
std::vector<QImage> WaitAnimationFrames(QSize size = {kWaitClipWidth, kWaitClipHeight}, qreal pixelRatio = 1.0);

}  // namespace vzt
