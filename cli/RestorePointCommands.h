#pragma once

#include <string>

#include "cli/CliTexts.h"
#include "session/RestorePointKeeper.h"

namespace vzt {

class TSerialDataModule;

// The command-line tool's restore points, verified loads and their commands.
class RestorePointCommands {
 public:
  // The texts outlive the commands.
  RestorePointCommands(TSerialDataModule& module, const CliTexts& texts);

  // A restore point of the state just read.
  void AfterConnect();
  // load and restore: a restore point first, the file loaded, then read back and compared.
  int LoadVerified(const std::string& file, RestoreReason before);
  // Compares the controller with a file: 1 when they differ.
  int Verify(const std::string& file);
  // The restore points of the connected controller, or of every controller.
  int List(bool all);

 private:
  TSerialDataModule& module_;
  const CliTexts& texts_;
  RestorePointKeeper keeper_;
};

}  // namespace vzt
