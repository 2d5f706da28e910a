#pragma once

#include <vector>

#include "gui/chart/ChartView.h"
#include "recorder/SampleRing.h"

namespace vzt {

// The live trace's ring as the chart reads it.
class RingChartSource : public ChartSource {
 public:
  explicit RingChartSource(const SampleRing& ring) : ring_(ring) {}
  std::size_t Size() const override { return ring_.Size(); }
  const LiveSample& At(std::size_t i) const override { return ring_.At(i); }

 private:
  const SampleRing& ring_;
};

// A recording's samples as the chart reads them.
class SamplesChartSource : public ChartSource {
 public:
  explicit SamplesChartSource(const std::vector<LiveSample>& samples) : samples_(samples) {}
  std::size_t Size() const override { return samples_.size(); }
  const LiveSample& At(std::size_t i) const override { return samples_[i]; }

 private:
  const std::vector<LiveSample>& samples_;
};

}  // namespace vzt
