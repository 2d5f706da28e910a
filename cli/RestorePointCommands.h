#pragma once

#include <string>

#include "session/RestorePointKeeper.h"

namespace vzt {

class TSerialDataModule;

// The command-line tool's restore points, verified loads and their commands.
class RestorePointCommands {
 public:
  explicit RestorePointCommands(TSerialDataModule& module);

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
  RestorePointKeeper keeper_;
};

}  // namespace vzt
