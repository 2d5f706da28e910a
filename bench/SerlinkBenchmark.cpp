// How close the library gets to the wire: every parameter address read once, from ecusim
// emulating a 19200 baud line, with block reads (one burst) and one transfer per address,
// against the time the bytes alone need on that line plus the controller's turnaround. See
// docs/benchmarks.md.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "components/comm/QorConnection.h"
#include "ecusim/EcuParameterTable.h"
#include "ecusim/SimulatorProcess.h"
#include "serlink/BurstSnapshot.h"
#include "serlink/WireProtocol.h"

namespace {

constexpr int kBaud = 19200;
constexpr std::size_t kFraming = 6;

std::set<int> ParameterAddresses() {
  std::set<int> addresses;
  for (const vzt::EcuParameter& p : vzt::EcuParameters()) addresses.insert(p.address);
  return addresses;
}

double WireMs(std::size_t bytes, int turnaroundMs) {
  return static_cast<double>(bytes * vzt::wire::kBitsPerByte) * 1000 / kBaud + turnaroundMs;
}

// One address at a time: 2 bytes of address out, a status and the byte back.
double OneByOneFloorMs(const std::set<int>& addresses, int turnaroundMs) {
  return static_cast<double>(addresses.size()) * WireMs(kFraming + 2 + kFraming + 2, turnaroundMs);
}

// One block read of the range from the lowest to the highest address (107 addresses, fewer
// than one block takes): first address and count out; a status, one presence bit per
// address and the defined bytes back.
double BlockFloorMs(const std::set<int>& addresses, int turnaroundMs) {
  const auto span = static_cast<std::size_t>(*addresses.rbegin() - *addresses.begin() + 1);
  const std::size_t reply = kFraming + 1 + (span + 7) / 8 + addresses.size();
  return WireMs(kFraming + 3 + reply, turnaroundMs);
}

bool OpenLink(vzt::TQorConnection& connection) {
  if (!connection.LoadDll()) return false;
  vzt::TSerialLink* link = connection.Link();
  link->SetupBegin(0);
  link->SelectPort(4);
  link->UseDefaultMode();
  link->SetupEnd(0);
  unsigned char record[vzt::LINK_IDENTIFICATION_SIZE] = {};
  return link->ReadIdentification(record) && link->Open() != 0;
}

// Arguments: the turnaround in ms, and 1 for block reads or 0 for one address at a time.
void ReadAllParameterAddresses(benchmark::State& state) {
  const int turnaround = static_cast<int>(state.range(0));
  const bool blockReads = state.range(1) != 0;
  vzt::SimulatorProcess simulator;
  std::vector<std::string> args{"--baud", std::to_string(kBaud), "--turnaround",
                                std::to_string(turnaround)};
  if (!blockReads) args.push_back("--no-block-read");
  if (!simulator.Start(args)) {
    state.SkipWithError("ecusim did not start");
    return;
  }
  ::setenv("SERQOR_DEVICE", simulator.LinkPath().c_str(), 1);
  vzt::TQorConnection connection;
  if (!OpenLink(connection)) {
    state.SkipWithError("the link did not open");
    return;
  }
  vzt::TSerialLink* link = connection.Link();
  const std::set<int> addresses = ParameterAddresses();

  double measured_ms = 0;
  for (auto _ : state) {
    // Each pass is a burst of its own: the previous one's snapshot has gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(vzt::BurstSnapshot::kIdleMs + 50));
    const auto start = std::chrono::steady_clock::now();
    for (int address : addresses) {
      int value = 0;
      if (!link->ReadByAddress(0, address, &value)) {
        state.SkipWithError("a read failed");
        return;
      }
      benchmark::DoNotOptimize(value);
    }
    const std::chrono::duration<double, std::milli> pass = std::chrono::steady_clock::now() - start;
    measured_ms += pass.count();
    state.SetIterationTime(pass.count() / 1000);
  }
  const double pass_ms = measured_ms / static_cast<double>(state.iterations());
  const double floor_ms =
      blockReads ? BlockFloorMs(addresses, turnaround) : OneByOneFloorMs(addresses, turnaround);
  state.counters["addresses"] = static_cast<double>(addresses.size());
  state.counters["floor_ms"] = floor_ms;
  state.counters["pass_ms"] = pass_ms;
  state.counters["ratio"] = pass_ms / floor_ms;
}

BENCHMARK(ReadAllParameterAddresses)
    ->ArgNames({"turnaround", "block"})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({30, 0})
    ->Args({30, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
