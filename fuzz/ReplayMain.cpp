// Replays inputs through a fuzz target's entry point without libFuzzer, so that the ordinary
// test build (any compiler) keeps every corpus file as a regression test.
//
//   fuzz_<target>_replay FILE_OR_FOLDER...
//
// A folder stands for every file in it. The empty input runs first. A broken property or a
// sanitizer report ends the run with the name of the file that caused it on stderr.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool CollectInputs(const fs::path& path, std::vector<fs::path>& inputs) {
  std::error_code error;
  if (fs::is_regular_file(path, error)) {
    inputs.push_back(path);
    return true;
  }
  if (!fs::is_directory(path, error)) return false;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(path, error))
    if (entry.is_regular_file()) files.push_back(entry.path());
  if (files.empty()) return false;
  std::sort(files.begin(), files.end());
  inputs.insert(inputs.end(), files.begin(), files.end());
  return true;
}

// Each input in a heap block of exactly its size, so that a read past its end is caught.
void Replay(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> content((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  const std::size_t size = content.size();
  auto* bytes = new std::uint8_t[size == 0 ? 1 : size];
  std::copy(content.begin(), content.end(), bytes);
  std::fprintf(stderr, "replaying %s (%zu bytes)\n", path.c_str(), size);
  LLVMFuzzerTestOneInput(bytes, size);
  delete[] bytes;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!CollectInputs(argv[i], inputs)) {
      std::fprintf(stderr, "replay: %s is neither a file nor a folder with files\n", argv[i]);
      return 2;
    }
  }
  LLVMFuzzerTestOneInput(nullptr, 0);
  for (const fs::path& input : inputs) Replay(input);
  std::printf("replayed %zu inputs\n", inputs.size() + 1);
  return 0;
}
