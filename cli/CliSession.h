#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "datamodule/AdapterList.h"
#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/RestorePointCommands.h"
#include "cli/TerminalHost.h"

namespace vzt {

class TSerialDataModule;

// Runs the commands in order on one data module and one connection; stops at the first
// that fails.
class CliSession {
 public:
  explicit CliSession(const CliOptions& options);
  ~CliSession();

  int Run();
  TSerialDataModule& Module() { return *module_; }

 // The commands, as cli/CommandTable runs them.
  int Info();
  int Ports();
  int Dump(const std::string& format);
  int Get(const std::string& name);
  int Set(const std::string& name, const std::string& value);
  int Save(const std::string& file);
  int Load(const std::string& file);
  // The module's job with the fields the command line gives.
  JobDetails JobOfOptions() const;
  int Live(int count);
  int Record(const std::string& file, int seconds);
  int Report(const std::string& file);
  int Decrypt(const std::string& file);
  int Encrypt(const std::string& plain, const std::string& file);
  int Diff(const std::string& a, const std::string& b);
  int RestorePoints(bool all);
  int Restore(const std::string& file, const std::vector<std::string>& only);
  int Verify(const std::string& file);

 private:
  bool EnsureConnected();
  void ReportConnectFailure(int result);
  // The adapters the library lists; nothing with a library that cannot list them.
  std::optional<std::vector<AdapterEntry>> Adapters();
  void PreferRememberedAdapter();
  void RememberAnsweringAdapter();
  int GetDisconnectedTime();
  int SetDisconnectedTime(const std::string& value);
  void PrintLiveLine();
  int ListNames();
  void SetUpLanguage();
  void RefreshLiveValues();

  CliOptions options_;
  TerminalHost host_;
  CliTexts texts_;
  std::unique_ptr<TSerialDataModule> module_;
  std::unique_ptr<RestorePointCommands> restore_points_;
  std::string recorded_;  // the file a record command of this run wrote
};

}  // namespace vzt
