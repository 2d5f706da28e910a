// What the live chart costs: one live packet's worth of work (the sample into the ring and
// a full repaint of the plot) with the 10-minute window full, under Qt's offscreen
// platform. At ten packets a second, the share of one core is ten times the time of one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <ctime>

#include "gui/chart/ChartSources.h"
#include "gui/chart/ChartView.h"
#include "recorder/LiveColumns.h"
#include "recorder/SampleRing.h"

namespace vzt {
namespace {

constexpr double kPacketsPerSecond = 10;

LiveSample Sample(int i) {
  LiveSample s;
  s.seconds = i / kPacketsPerSecond;
  s.wallMs = 1765555200000 + i * 100LL;
  const bool rich = (i / 6) % 2 != 0;
  s.values = {rich ? 0.86 : 0.12, 0.6 + (i % 300) / 100.0, 0.6, 850.0 + (i % 300) * 10, 100.0 + i % 9, 100,
              rich ? 2.0 : 0.0, 0, 80};
  s.packet = {46, 43, 31, 31, 100, 100, 0, 0, 80};
  return s;
}

// Benchmark arguments: window seconds, plot width, plot height.
void BM_ChartFrame(benchmark::State& state) {
  const double window = static_cast<double>(state.range(0));
  SampleRing ring(7200);
  int next = 0;
  for (; next < 7200; ++next) ring.Push(Sample(next));
  RingChartSource source(ring);
  ChartView view;
  view.resize(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  view.SetSource(&source);
  view.SetWindow(window);
  view.SetReferences({0.55, 0.5, 0.6}, {"idle", "off idle", "power"});
  view.show();
  QApplication::processEvents();
  const std::clock_t cpuStart = std::clock();
  for (auto _ : state) {
    ring.Push(Sample(next++));
    view.SetEnd(ring.Newest().seconds);
    view.repaint();
  }
  const double cpuPerFrame =
      static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
  state.counters["core_percent_at_10Hz"] = cpuPerFrame * kPacketsPerSecond * 100;
  state.counters["points_lambda"] = view.PointsDrawn(0);
}
BENCHMARK(BM_ChartFrame)
    ->Args({600, 1000, 680})
    ->Args({600, 1900, 1000})
    ->Args({30, 1000, 680})
    ->Args({10, 1000, 680})
    ->Unit(benchmark::kMillisecond);

// The same without the chart: only the sample into the ring.
void BM_RingOnly(benchmark::State& state) {
  SampleRing ring(7200);
  int next = 0;
  const LiveSample sample = Sample(0);
  for (auto _ : state) {
    ring.Push(sample);
    benchmark::DoNotOptimize(ring.Size());
    ++next;
  }
}
BENCHMARK(BM_RingOnly);

}  // namespace
}  // namespace vzt

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
