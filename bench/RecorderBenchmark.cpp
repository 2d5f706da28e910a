// How many rows a second the recording writer takes, with the real file and the real
// timed flushes, and how fast the reader reads them back.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "recorder/CsvRecordingReader.h"
#include "recorder/CsvRecordingWriter.h"
#include "recorder/LiveColumns.h"

namespace vzt {
namespace {

std::string BenchPath() { return "/tmp/vzt-recorder-bench-" + std::to_string(::getpid()) + ".csv"; }

LiveSample Sample(int i) {
  LiveSample s;
  s.wallMs = 1765555200000 + 100LL * i;
  s.seconds = 0.1 * i;
  s.values = {0.431373, 1.23529, 0.588235, 2450, 132, 120, 1, 2, 84.5};
  s.values[kLambda] = 0.1 + 0.8 * (i % 7) / 7.0;
  s.packet = {40, 22, 63, 30, 132, 120, 1, 2, 40};
  return s;
}

void BM_WriteRows(benchmark::State& state) {
  const std::string path = BenchPath();
  CsvRecordingWriter writer;
  RecordingInfo info;
  info.program = "bench";
  if (!writer.Open(path, info)) state.SkipWithError(writer.ErrorText().c_str());
  int i = 0;
  for (auto _ : state)
    if (!writer.Write(Sample(i++))) state.SkipWithError(writer.ErrorText().c_str());
  writer.Close();
  state.SetItemsProcessed(state.iterations());
  std::remove(path.c_str());
}
BENCHMARK(BM_WriteRows);

void BM_ReadRows(benchmark::State& state) {
  const std::string path = BenchPath();
  const int rows = static_cast<int>(state.range(0));
  {
    CsvRecordingWriter writer;
    writer.Open(path, RecordingInfo{});
    for (int i = 0; i < rows; ++i) writer.Write(Sample(i));
  }
  for (auto _ : state) {
    const Recording r = ReadRecording(path);
    if (!r.Complete()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.samples.data());
  }
  state.SetItemsProcessed(state.iterations() * rows);
  std::remove(path.c_str());
}
// Ten minutes and one hour of live data at ten packets a second.
BENCHMARK(BM_ReadRows)->Arg(6000)->Arg(36000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vzt
