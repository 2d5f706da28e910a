#pragma once

#include <string>
#include <vector>

#include "cli/CliTexts.h"
#include "restorepoints/RestorePointKeeper.h"
#include "restorepoints/VerifiedLoad.h"

namespace vzt {

class TSerialDataModule;

// The command-line tool's restore points, verified loads and their commands.
class RestorePointCommands {
 public:
  // The texts outlive the commands.
  RestorePointCommands(TSerialDataModule& module, const CliTexts& texts, bool withoutRestorePoint);

  // A restore point of the state just read.
  void AfterConnect();
  // load and restore: a restore point first, the file loaded, then read back and compared.
  // `only`: the parameters to load (names or file keys); empty: all. A restore point file
  // of another controller is refused.
  int LoadVerified(const std::string& file, RestoreReason before, const std::vector<std::string>& only = {});
  // Compares the controller with a file: 1 when they differ.
  int Verify(const std::string& file);
  // The restore points of the connected controller, or of every controller.
  int List(bool all);

 private:
  bool OnlyNames(const std::vector<std::string>& only, LoadOptions& options) const;
  int ReportStop(const VerifiedLoadResult& result) const;
  int ReportCheck(const VerifiedLoadResult& result, const std::string& file) const;

  TSerialDataModule& module_;
  const CliTexts& texts_;
  RestorePointKeeper keeper_;
  bool without_restore_point_;
};

}  // namespace vzt
