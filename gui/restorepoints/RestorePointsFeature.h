#pragma once

#include <QString>
#include <functional>
#include <string>

#include "gui/restorepoints/VerifiedLoadRunner.h"
#include "restorepoints/RestorePointKeeper.h"

class QWidget;

namespace vzt {

class Host;
class TSerialDataModule;

// The windows' restore points: kept after a connect and before a load, a restore or an
// erase; loads checked by reading them back; the restore-points and compare windows.
class RestorePointsFeature {
 public:
  using AskFile = std::function<QString(QWidget* parent)>;
  // Where the windows say that restore points are off, and why.
  using ShowStatus = std::function<void(const QString& text)>;

  RestorePointsFeature(TSerialDataModule& module, Host& host, RestorePointStore store,
                       AskFile askFile, ShowStatus showStatus);

  void AfterConnect();
  void BeforeLoad();
  // False when no point could be kept and the user chose not to erase without one.
  bool BeforeErase();
  // The verified load of a file the user chose, and what the user is told of it.
  void LoadFile(const std::string& file, QWidget* parent);
  void ShowRestorePoints(QWidget* parent);
  void ShowCompare(QWidget* parent);

  RestorePointKeeper& Keeper() { return keeper_; }
  VerifiedLoadRunner& Runner() { return runner_; }

 private:
  TSerialDataModule& module_;
  Host& host_;
  AskFile ask_file_;
  ShowStatus show_status_;
  RestorePointKeeper keeper_;
  VerifiedLoadRunner runner_;
};

}  // namespace vzt
