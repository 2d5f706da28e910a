// The data module against the simulator at an emulated 19200 baud: connect plus read all,
// with block reads and one address at a time in the same run, as a ratio to the wire-time
// floor; save and load the same way; and the program's CPU time per second while live data
// runs. See docs/benchmarks.md.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "components/data/SerialData.h"
#include "datamodule/SerialDataModule.h"
#include "ecusim/EcuController.h"
#include "ecusim/EcuMemory.h"
#include "ecusim/SimulatorProcess.h"
#include "platform/MainThread.h"
#include "serlink/WireMessages.h"
#include "serlink/WireProtocol.h"
#include "tests/fixtures/FakeLink.h"

namespace {

constexpr int kBaud = 19200;
constexpr std::size_t kFraming = 6;

double WireMs(std::size_t requestBytes, std::size_t replyBytes, int turnaroundMs) {
  return static_cast<double>((requestBytes + replyBytes) * vzt::wire::kBitsPerByte) * 1000 / kBaud +
         turnaroundMs;
}

// What a connect asks of the link, counted on an in-process controller holding the
// simulator's factory memory.
struct ConnectCalls {
  std::vector<int> addresses;  // every read by address, in order
  int byCode = 0;
};

ConnectCalls CountConnectCalls() {
  vzt::test::FakeLink link;
  const auto image = vzt::EcuMemory::FactoryImage();
  std::copy(image.begin(), image.end(), link.memory.begin());
  vzt::DataModuleOptions options;
  options.dllName = "";
  options.wait = [](std::uint32_t) {};
  vzt::TSerialDataModule module(options);
  module.QorConnection()->AttachLink(&link);
  module.Connect(4, 0);
  module.QorConnection()->AttachLink(nullptr);
  ConnectCalls calls;
  for (const std::string& call : link.calls) {
    if (call.rfind("ReadByAddress ", 0) == 0)
      calls.addresses.push_back(std::stoi(call.substr(call.rfind(' ') + 1)));
  }
  calls.byCode = link.Count("ReadValue");
  return calls;
}

// The capabilities the simulator declares, asked of its controller in process.
vzt::wire::Capabilities SimulatorCapabilities() {
  vzt::EcuMemory memory;
  vzt::EcuController controller(vzt::EcuIdentity{}, memory);
  controller.SetBlockReads(true);
  const vzt::WireFrame reply = controller.Handle({1, vzt::wire::kCapabilities, {}}, 0);
  const vzt::wire::ByteView data = std::span(reply.payload).subspan(1);
  return vzt::wire::DecodeCapabilitiesData(data).value_or(vzt::wire::Capabilities{});
}

// The bytes on the wire of the block reads that fetch the declared range, each priced with
// its request, its reply and the turnaround.
double BlockBurstFloorMs(const vzt::wire::Capabilities& caps, int turnaroundMs) {
  double floor = 0;
  for (std::size_t done = 0; done < caps.count;) {
    const std::size_t count = std::min<std::size_t>(caps.max_block, caps.count - done);
    std::size_t present = 0;
    for (std::size_t i = 0; i < count; ++i)
      present += vzt::EcuMemory::IsDefined(static_cast<unsigned>(caps.first + done + i)) ? 1 : 0;
    floor += WireMs(kFraming + 3, kFraming + 1 + (count + 7) / 8 + present, turnaroundMs);
    done += count;
  }
  return floor;
}

struct Floors {
  double blockReads = 0;  // identification, open, capabilities, one burst, reads by code
  double oneByOne = 0;    // the same with one read per address instead of the burst
};

Floors ConnectFloors(int turnaroundMs) {
  const ConnectCalls calls = CountConnectCalls();
  const vzt::wire::Capabilities caps = SimulatorCapabilities();
  const double identify = WireMs(kFraming, kFraming + 1 + 16, turnaroundMs);
  const double open = WireMs(kFraming, kFraming + 1, turnaroundMs);
  const double byAddress = WireMs(kFraming + 2, kFraming + 1 + 1, turnaroundMs);
  const double byCode = WireMs(kFraming + 8, kFraming + 1 + 4, turnaroundMs);
  const double capabilities =
      WireMs(kFraming, kFraming + 1 + vzt::wire::kCapabilitiesSize, turnaroundMs);
  std::size_t outside = 0;
  for (int address : calls.addresses)
    outside += (address < caps.first || address >= caps.first + caps.count) ? 1 : 0;
  Floors floors;
  floors.blockReads = identify + open + capabilities + BlockBurstFloorMs(caps, turnaroundMs) +
                      static_cast<double>(outside) * byAddress + calls.byCode * byCode;
  floors.oneByOne = identify + open +
                    static_cast<double>(calls.addresses.size()) * byAddress +
                    calls.byCode * byCode;
  return floors;
}

// The link calls a load makes, counted on an in-process controller.
struct LoadCalls {
  int writes = 0;
  int reads = 0;
  int readsByCode = 0;  // among the reads
};

// A data module connected to an in-process controller holding the simulator's factory memory.
struct InProcessSide {
  vzt::test::FakeLink link;
  std::unique_ptr<vzt::TSerialDataModule> module;

  InProcessSide() {
    const auto image = vzt::EcuMemory::FactoryImage();
    std::copy(image.begin(), image.end(), link.memory.begin());
    vzt::DataModuleOptions options;
    options.dllName = "";
    options.wait = [](std::uint32_t) {};
    module = std::make_unique<vzt::TSerialDataModule>(options);
    module->QorConnection()->AttachLink(&link);
    module->Connect(4, 0);
  }
  ~InProcessSide() { module->QorConnection()->AttachLink(nullptr); }
  InProcessSide(const InProcessSide&) = delete;
  InProcessSide& operator=(const InProcessSide&) = delete;

  LoadCalls Load(const std::string& file) {
    link.calls.clear();
    LoadCalls calls;
    if (!module->Load(file)) return calls;
    calls.writes = link.Count("WriteByAddress") + link.Count("WriteValue");
    calls.readsByCode = link.Count("ReadValue");
    calls.reads = link.Count("ReadByAddress") + calls.readsByCode;
    return calls;
  }
};

// A load of the file the module has just saved: the factory configuration.
LoadCalls CountLoadCalls(const std::string& file) {
  InProcessSide side;
  if (!side.module->Save(file)) return {};
  return side.Load(file);
}

// What an installer loads: a configuration that differs from the controller's. Two files
// loaded in turn, the factory one and one with the ignition type (which rescales the four
// thresholds), the cut-off, the overlap time, the wide-open throttle voltage and the
// actuator's maximum changed, so that every load changes those bytes.
bool ChangedParameters(vzt::TSerialDataModule& module) {
  const std::pair<const char*, double> changes[] = {{"TipoAccensione", 3},
                                                    {"GiriCutOff", 2000},
                                                    {"TempoSovrapposizione", 0.6},
                                                    {"TPSPerAffondata", 3.5},
                                                    {"MaxAperturaAttuatore", 200}};
  for (const auto& [name, value] : changes)
    if (!module.Number(name) || !module.Number(name)->SetDouble(value)) return false;
  return true;
}

// The two loads of the changing case, in the benchmark's order: the factory file into a
// controller holding the changed configuration, then the changed file.
struct ChangingLoadCalls {
  LoadCalls toFactory;
  LoadCalls toChanged;
};

ChangingLoadCalls CountChangingLoadCalls(const std::string& factoryFile,
                                         const std::string& changedFile) {
  InProcessSide side;
  vzt::TSerialDataModule& module = *side.module;
  if (!module.Save(factoryFile) || !ChangedParameters(module) || !module.Save(changedFile)) return {};
  ChangingLoadCalls calls;
  calls.toFactory = side.Load(factoryFile);
  calls.toChanged = side.Load(changedFile);
  return calls;
}

// A simulator at 19200 baud with its own data module, with or without block reads.
struct Side {
  vzt::SimulatorProcess simulator;
  std::unique_ptr<vzt::TSerialDataModule> module;

  bool Start(int turnaroundMs, bool blockReads) {
    std::vector<std::string> args{"--baud", std::to_string(kBaud), "--turnaround",
                                  std::to_string(turnaroundMs)};
    if (!blockReads) args.push_back("--no-block-read");
    if (!simulator.Start(args)) return false;
    vzt::DataModuleOptions options;
    // The handlers' pauses are the program's own, not transfers.
    options.wait = [](std::uint32_t) {};
    module = std::make_unique<vzt::TSerialDataModule>(options);
    return true;
  }
  int Connect() {
    ::setenv("SERQOR_DEVICE", simulator.LinkPath().c_str(), 1);
    return module->Connect(4, 0);
  }
};

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Timed(const std::function<bool()>& run, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  ok = run() && ok;
  return MsSince(start);
}

// Connect and read all, with block reads and one address at a time alternately, so that
// both see the same load of the machine.
void ConnectAndReadAll(benchmark::State& state) {
  const int turnaround = static_cast<int>(state.range(0));
  const Floors floors = ConnectFloors(turnaround);
  Side block, single;
  if (!block.Start(turnaround, true) || !single.Start(turnaround, false)) {
    state.SkipWithError("ecusim did not start");
    return;
  }
  double blockMs = 0, singleMs = 0;
  bool ok = true;
  for (auto _ : state) {
    const double b = Timed([&] { return block.Connect() == vzt::kConnectDone; }, ok);
    block.module->Disconnect(false);
    const double s = Timed([&] { return single.Connect() == vzt::kConnectDone; }, ok);
    single.module->Disconnect(false);
    blockMs += b;
    singleMs += s;
    state.SetIterationTime((b + s) / 1000);
  }
  if (!ok) {
    state.SkipWithError("connect failed");
    return;
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["block_ms"] = blockMs / runs;
  state.counters["block_floor_ms"] = floors.blockReads;
  state.counters["block_ratio"] = blockMs / runs / floors.blockReads;
  state.counters["single_ms"] = singleMs / runs;
  state.counters["single_floor_ms"] = floors.oneByOne;
  state.counters["speedup"] = singleMs / blockMs;
}

// Save while connected (the file holds what the items hold: no transfers) and load (every
// parameter written back, with the reads the handlers and the shared bytes need).
void SaveAndLoad(benchmark::State& state) {
  const int turnaround = static_cast<int>(state.range(0));
  Side block, single;
  if (!block.Start(turnaround, true) || !single.Start(turnaround, false) ||
      block.Connect() != vzt::kConnectDone || single.Connect() != vzt::kConnectDone) {
    state.SkipWithError("no connected simulators");
    return;
  }
  double saveMs[2] = {}, loadMs[2] = {};
  bool ok = true;
  for (auto _ : state) {
    Side* sides[2] = {&block, &single};
    for (int i = 0; i < 2; ++i) {
      const std::string file = sides[i]->simulator.PathOf("bench.vmx");
      vzt::TSerialDataModule& module = *sides[i]->module;
      saveMs[i] += Timed([&] { return module.Save(file); }, ok);
      loadMs[i] += Timed([&] { return module.Load(file); }, ok);
    }
    state.SetIterationTime((saveMs[0] + loadMs[0]) / 1000);
  }
  if (!ok) {
    state.SkipWithError("save or load failed");
    return;
  }
  const LoadCalls calls = CountLoadCalls(block.simulator.PathOf("count.vmx"));
  const auto runs = static_cast<double>(state.iterations());
  state.counters["load_writes"] = calls.writes;
  state.counters["load_reads"] = calls.reads;
  state.counters["load_reads_by_code"] = calls.readsByCode;
  state.counters["block_save_ms"] = saveMs[0] / runs;
  state.counters["block_load_ms"] = loadMs[0] / runs;
  state.counters["single_save_ms"] = saveMs[1] / runs;
  state.counters["single_load_ms"] = loadMs[1] / runs;
}

void LoadChangingTheConfiguration(benchmark::State& state) {
  const int turnaround = static_cast<int>(state.range(0));
  Side block, single;
  if (!block.Start(turnaround, true) || !single.Start(turnaround, false) ||
      block.Connect() != vzt::kConnectDone || single.Connect() != vzt::kConnectDone) {
    state.SkipWithError("no connected simulators");
    return;
  }
  Side* sides[2] = {&block, &single};
  bool ok = true;
  for (Side* side : sides) {
    vzt::TSerialDataModule& module = *side->module;
    ok = module.Save(side->simulator.PathOf("factory.vmx")) && ChangedParameters(module) &&
         module.Save(side->simulator.PathOf("changed.vmx")) && ok;
  }
  double loadMs[2] = {};
  int turn = 0;
  for (auto _ : state) {
    const char* file = turn++ % 2 == 0 ? "factory.vmx" : "changed.vmx";
    for (int i = 0; i < 2; ++i) {
      vzt::TSerialDataModule& module = *sides[i]->module;
      loadMs[i] += Timed([&] { return module.Load(sides[i]->simulator.PathOf(file)); }, ok);
    }
    state.SetIterationTime(loadMs[0] / 1000);
  }
  if (!ok) {
    state.SkipWithError("save or load failed");
    return;
  }
  const ChangingLoadCalls calls = CountChangingLoadCalls(block.simulator.PathOf("count-factory.vmx"),
                                                         block.simulator.PathOf("count-changed.vmx"));
  const auto runs = static_cast<double>(state.iterations());
  state.counters["to_factory_writes"] = calls.toFactory.writes;
  state.counters["to_changed_writes"] = calls.toChanged.writes;
  state.counters["to_factory_reads"] = calls.toFactory.reads;
  state.counters["to_changed_reads"] = calls.toChanged.reads;
  state.counters["load_reads_by_code"] = calls.toFactory.readsByCode;
  state.counters["block_load_ms"] = loadMs[0] / runs;
  state.counters["single_load_ms"] = loadMs[1] / runs;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void LiveDataCpu(benchmark::State& state) {
  Side side;
  if (!side.Start(2, true)) {
    state.SkipWithError("ecusim did not start");
    return;
  }
  ::setenv("SERQOR_DEVICE", side.simulator.LinkPath().c_str(), 1);
  if (side.module->Connect(4, vzt::kConnectRefresherOn) != vzt::kConnectDone) {
    state.SkipWithError("no live data");
    return;
  }
  constexpr auto kSpan = std::chrono::seconds(5);
  double cpuPercent = 0;
  for (auto _ : state) {
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    // The program's main loop in miniature: wait for posted passes and run them.
    while (std::chrono::steady_clock::now() - start < kSpan)
      vzt::MainThread::Instance().WaitAndProcess(std::chrono::milliseconds(50));
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuPercent = (CpuSeconds() - cpuStart) / wall * 100;
  }
  state.counters["cpu_percent_of_one_core"] = cpuPercent;
  side.module->PauseRefresher();
}

BENCHMARK(ConnectAndReadAll)->Arg(2)->Arg(30)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaveAndLoad)->Arg(2)->Arg(30)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadChangingTheConfiguration)->Arg(2)->Arg(30)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LiveDataCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
