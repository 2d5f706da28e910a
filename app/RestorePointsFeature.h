#pragma once

#include <QString>
#include <functional>
#include <string>

#include "session/RestorePointKeeper.h"

class QWidget;

namespace vzt {

class Host;
class TSerialDataModule;

// The windows' restore points: kept after a connect and before a load or an erase, a load
// checked by reading it back, and the restore-points and compare windows.
class RestorePointsFeature {
 public:
  using AskFile = std::function<QString(QWidget* parent)>;
  // Where the windows say that restore points are off, and why.
  using ShowStatus = std::function<void(const QString& text)>;

  RestorePointsFeature(TSerialDataModule& module, Host& host, RestorePointStore store,
                       AskFile askFile, ShowStatus showStatus);

  void AfterConnect();
  void BeforeLoad();
  void BeforeErase();
  // Reads the file's parameters back from the controller and tells the user how it went.
  void AfterLoad(const std::string& file);
  void ShowRestorePoints(QWidget* parent);
  void ShowCompare(QWidget* parent);

  RestorePointKeeper& Keeper() { return keeper_; }

 private:
  TSerialDataModule& module_;
  Host& host_;
  AskFile ask_file_;
  ShowStatus show_status_;
  RestorePointKeeper keeper_;
};

}  // namespace vzt
