#include "cli/RestorePointCommands.h"

#include <cstdio>

#include "cli/CommandLine.h"
#include "cli/TerminalHost.h"
#include "datamodule/SerialDataModule.h"
#include "session/LoadVerification.h"

namespace vzt {

namespace {

void ReportOff(const std::string& why) {
  std::fprintf(stderr, "warning: restore points are off: %s\n", why.c_str());
}

void PrintDifferences(std::FILE* out, const std::vector<ParameterDifference>& differences) {
  for (const auto& d : differences) {
    const std::string unit = d.unit.empty() ? "" : " " + d.unit;
    std::fprintf(out, "  %s (%s): file %s%s, controller %s%s\n", ToUtf8(d.caption).c_str(),
                 d.key.c_str(), d.a.c_str(), unit.c_str(), d.b.c_str(), unit.c_str());
  }
}

}  // namespace

RestorePointCommands::RestorePointCommands(TSerialDataModule& module)
    : module_(module),
      keeper_(RestorePointStore(RestorePointStore::DefaultRoot()), ProgramVersionText(), ReportOff) {}

void RestorePointCommands::AfterConnect() { keeper_.Take(module_, RestoreReason::Connect); }

int RestorePointCommands::LoadVerified(const std::string& file, RestoreReason before) {
  if (!module_.PauseRefresher()) return kExitFailure;
  keeper_.Take(module_, before);
  const bool loaded = module_.Load(file);
  if (!ControllerConnected(module_)) return loaded ? kExitOk : kExitFailure;
  const LoadVerification verification = VerifyAgainstController(module_, file);
  if (!verification.compared) {
    std::fprintf(stderr, "warning: the load could not be verified: %s\n", verification.error.c_str());
  } else if (verification.Took()) {
    std::fprintf(stderr, "verified: the controller holds every value of %s\n", file.c_str());
  } else {
    std::fprintf(stderr, "warning: %zu parameter(s) of %s did not take:\n",
                 verification.differences.size(), file.c_str());
    PrintDifferences(stderr, verification.differences);
  }
  return loaded ? kExitOk : kExitFailure;
}

int RestorePointCommands::Verify(const std::string& file) {
  if (!module_.PauseRefresher()) return kExitFailure;
  const LoadVerification verification = VerifyAgainstController(module_, file);
  if (!verification.compared) {
    std::fprintf(stderr, "error: %s\n", verification.error.c_str());
    return kExitFailure;
  }
  PrintDifferences(stdout, verification.differences);
  std::fprintf(stderr, "%zu parameter(s) differ\n", verification.differences.size());
  return verification.Took() ? kExitOk : kExitFailure;
}

int RestorePointCommands::List(bool all) {
  const RestorePointStore& store = keeper_.Store();
  const bool everyController = all || !ControllerConnected(module_);
  const auto points = everyController
                          ? store.ListAll()
                          : store.List(IdentificationHex(module_.IdentificationRecord()));
  for (const RestorePoint& p : points)
    std::printf("%s  %-14s  %s  %s\n", p.time.c_str(), std::string(ReasonName(p.reason)).c_str(),
                p.identification.c_str(), p.file.string().c_str());
  if (points.empty())
    std::fprintf(stderr, "no restore points in %s\n", store.Root().string().c_str());
  return kExitOk;
}

}  // namespace vzt
