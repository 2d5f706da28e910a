#include "cli/RestorePointCommands.h"

#include <cstdio>

#include "cli/CommandLine.h"
#include "cli/TerminalHost.h"
#include "datamodule/SerialDataModule.h"
#include "session/LoadVerification.h"

namespace vzt {

namespace {

std::string WithUnit(const std::string& value, const std::string& unit) {
  return unit.empty() ? value : value + " " + unit;
}

// verify's lines on stdout, for scripts: the same words in every language.
void PrintDifferences(const std::vector<ParameterDifference>& differences) {
  for (const auto& d : differences)
    std::printf("  %s (%s): file %s, controller %s\n", ToUtf8(d.caption).c_str(), d.key.c_str(),
                WithUnit(d.a, d.unit).c_str(), WithUnit(d.b, d.unit).c_str());
}

// After a load, on stderr for the person who loaded it.
void ReportDifferences(const CliTexts& texts, const std::vector<ParameterDifference>& differences) {
  for (const auto& d : differences)
    PrintMessage("  " + texts.Get(CliText::DifferenceLine, {ToUtf8(d.caption), d.key, WithUnit(d.a, d.unit),
                                                            WithUnit(d.b, d.unit)}));
}

}  // namespace

RestorePointCommands::RestorePointCommands(TSerialDataModule& module, const CliTexts& texts)
    : module_(module),
      texts_(texts),
      keeper_(RestorePointStore(RestorePointStore::DefaultRoot()), ProgramVersionText(),
              [&texts](const std::string& why) { PrintWarning(texts.Get(CliText::RestorePointsOff, {why})); }) {}

void RestorePointCommands::AfterConnect() { keeper_.Take(module_, RestoreReason::Connect); }

int RestorePointCommands::LoadVerified(const std::string& file, RestoreReason before) {
  if (!module_.PauseRefresher()) return kExitFailure;
  keeper_.Take(module_, before);
  const bool loaded = module_.Load(file);
  if (!ControllerConnected(module_)) return loaded ? kExitOk : kExitFailure;
  const LoadVerification verification = VerifyAgainstController(module_, file);
  if (!verification.compared) {
    PrintWarning(texts_.Get(CliText::LoadNotVerified, {verification.error}));
  } else if (verification.Took()) {
    PrintMessage(texts_.Get(CliText::LoadVerified, {file}));
  } else {
    PrintWarning(texts_.Get(CliText::ParametersNotTaken,
                            {std::to_string(verification.differences.size()), file}));
    ReportDifferences(texts_, verification.differences);
  }
  return loaded ? kExitOk : kExitFailure;
}

int RestorePointCommands::Verify(const std::string& file) {
  if (!module_.PauseRefresher()) return kExitFailure;
  const LoadVerification verification = VerifyAgainstController(module_, file);
  if (!verification.compared) {
    PrintError(verification.error);
    return kExitFailure;
  }
  PrintDifferences(verification.differences);
  PrintMessage(texts_.Get(CliText::ParametersDiffer, {std::to_string(verification.differences.size())}));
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
    PrintMessage(texts_.Get(CliText::NoRestorePoints, {store.Root().string()}));
  return kExitOk;
}

}  // namespace vzt
