// Time per input size of the readers that take outside input, on garbage and on the worst
// patterns known for each, from 64 KiB to 1 MiB: each must grow linearly with its input
// (the benchmark library fits the complexity). See docs/benchmarks.md.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "components/storage/MemIniData.h"
#include "languages/LanguageFile.h"
#include "platform/Registry.h"
#include "serlink/FrameDecoder.h"
#include "serlink/WireProtocol.h"

namespace {

constexpr std::int64_t kSmallest = 64 << 10;
constexpr std::int64_t kLargest = 1 << 20;

std::vector<std::uint8_t> RandomBytes(std::size_t size) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Every byte a start byte whose length is within the limit: each one costs a checksum.
std::vector<std::uint8_t> StartBytes(std::size_t size) {
  return std::vector<std::uint8_t>(size, vzt::wire::kStartOfFrame);
}

void Decode(benchmark::State& state, const std::vector<std::uint8_t>& bytes, std::size_t chunk,
            std::size_t max_payload = vzt::wire::kMaxPayload) {
  for (auto _ : state) {
    vzt::FrameDecoder decoder(max_payload);
    std::size_t events = 0;
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
      events += decoder.Feed(std::span(bytes).subspan(at, std::min(chunk, bytes.size() - at))).size();
    benchmark::DoNotOptimize(events);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void DecodeGarbageAtOnce(benchmark::State& state) {
  const auto bytes = RandomBytes(static_cast<std::size_t>(state.range(0)));
  Decode(state, bytes, bytes.size());
}

// As the protocol client feeds it: what one read of the port returns.
void DecodeGarbageInReads(benchmark::State& state) {
  Decode(state, RandomBytes(static_cast<std::size_t>(state.range(0))), vzt::wire::kMaxFrameSize);
}

void DecodeStartBytesAtOnce(benchmark::State& state) {
  const auto bytes = StartBytes(static_cast<std::size_t>(state.range(0)));
  Decode(state, bytes, bytes.size());
}

// Lines of every kind the store knows: sections (also repeated), values, lines without "=".
std::string IniText(std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) {
    if (i % 50 == 0) text += "[section " + std::to_string(i % 7) + "]\r\n";
    text += i % 9 == 0 ? "no equals here\r\n" : "  key " + std::to_string(i) + " = value\r\n";
  }
  text.resize(size);
  return text;
}

void ParseIni(benchmark::State& state) {
  const std::string text = IniText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto buffer = std::make_unique<vzt::TextBuffer>(vzt::TextBuffer::FromText(text));
    vzt::TMemIniData store(&buffer);
    store.UpdateFile();
    benchmark::DoNotOptimize(buffer->Size());
  }
  state.SetComplexityN(state.range(0));
}

std::string LanguageText(std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) text += std::to_string(i % 200) + "\tText \\n number " + std::to_string(i) + "\n";
  return text;
}

void ParseLanguageFile(benchmark::State& state) {
  const std::string text = LanguageText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string> errors;
    auto file = vzt::ParseLanguageFile("bench.txt", text, errors);
    benchmark::DoNotOptimize(file.texts.size());
  }
  state.SetComplexityN(state.range(0));
}

// A key file of distinct value names: every name is checked against those read before it.
void OpenRegistryKey(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "vzt-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  const std::string file = vzt::Registry::KeyFileName("software\\bench");
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::string content;
  for (int i = 0;; ++i) {
    const std::string line = "\"value " + std::to_string(i) + "\"=dword:0000002a\n";
    if (content.size() + line.size() > static_cast<std::size_t>(state.range(0))) break;
    content += line;
  }
  std::ofstream(file, std::ios::binary) << content;
  for (auto _ : state) {
    vzt::Registry key;
    benchmark::DoNotOptimize(key.OpenKey("software\\bench", false));
  }
  state.SetComplexityN(state.range(0));
  std::filesystem::remove_all(folder);
}

// The same while the protocol client waits for the reply to a read by address: its limit
// (status and value) turns these start bytes into frames that are too long.
void DecodeStartBytesAwaitingAValue(benchmark::State& state) {
  Decode(state, StartBytes(static_cast<std::size_t>(state.range(0))), vzt::wire::kMaxFrameSize, 2);
}

#define VZT_SCALING(name) \
  BENCHMARK(name)->RangeMultiplier(4)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)

VZT_SCALING(DecodeGarbageAtOnce);
VZT_SCALING(DecodeGarbageInReads);
VZT_SCALING(DecodeStartBytesAtOnce);
VZT_SCALING(DecodeStartBytesAwaitingAValue);
VZT_SCALING(ParseIni);
VZT_SCALING(ParseLanguageFile);
VZT_SCALING(OpenRegistryKey);

}  // namespace
