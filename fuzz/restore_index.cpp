// The restore-point store over a folder of fuzzed index entries and configuration files,
// then one new point stored, which prunes the folder down to what it keeps.
// - No file outside the controller's folder, and no file the store did not name, is removed.
// - Every listed point's configuration file lies in the folder and exists.
// - A point reported stored is listed and its file exists; after the prune no more points
//   are listed than the store keeps, and none carries a higher number than it.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzInput.h"
#include "restorepoints/RestorePointStore.h"

namespace {

namespace fs = std::filesystem;

constexpr char kIdentification[] = "0824";

// The new point's name at the fixed time below comes first: an entry may claim it.
constexpr std::array<const char*, 5> kNames = {"rp-20261212-120000-000", "rp-20261212-110000-000",
                                               "rp-20261212-110000-000-1", "rp-20261212-130000-000",
                                               "foreign"};

std::chrono::system_clock::time_point Noon() {
  using namespace std::chrono;
  return sys_days{year{2026} / December / 12} + hours{12};
}

std::string Name(vzt::fuzz::FuzzInput& input) { return kNames[input.Between(0, kNames.size() - 1)]; }

bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::exists(file, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vzt::fuzz::FuzzInput input(data, size);
  const fs::path root = fs::path(vzt::fuzz::ScratchFolder()) / "points";
  const fs::path folder = root / kIdentification;
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(folder);

  const fs::path outside = root / "rp-20261212-100000-000.qcf";
  const fs::path foreign = folder / "foreign.qcf";
  vzt::fuzz::WriteWholeFile(outside.string(), "outside");
  vzt::fuzz::WriteWholeFile(foreign.string(), "foreign");
  for (const char* extension : {".qcf", ".idx"}) {
    for (std::size_t n = input.Between(0, 4); n > 0; --n) {
      const std::string name = Name(input);
      vzt::fuzz::WriteWholeFile((folder / (name + extension)).string(), input.CountedText());
    }
  }

  const std::size_t keep = input.Between(1, 3);
  vzt::RestorePointStore store(root, keep);
  vzt::RestorePointRequest request;
  request.identification = kIdentification;
  request.configurationText = input.RestText();
  const vzt::StoreOutcome outcome = store.Store(request, Noon());

  FUZZ_CHECK(Exists(outside));
  FUZZ_CHECK(Exists(foreign));
  const auto points = store.List(kIdentification);
  for (const vzt::RestorePoint& p : points) {
    FUZZ_CHECK(p.file.parent_path() == folder);
    FUZZ_CHECK(Exists(p.file));
  }
  if (outcome.kind == vzt::StoreOutcome::Kind::Stored) {
    FUZZ_CHECK(Exists(outcome.file));
    const auto stored = std::find_if(points.begin(), points.end(),
                                     [&](const vzt::RestorePoint& p) { return p.file == outcome.file; });
    FUZZ_CHECK(stored != points.end());
    FUZZ_CHECK(points.size() <= keep);
    FUZZ_CHECK(stored->sequence == points.front().sequence);
  }
  if (outcome.kind == vzt::StoreOutcome::Kind::SameAsNewest) FUZZ_CHECK(Exists(outcome.file));
  return 0;
}
