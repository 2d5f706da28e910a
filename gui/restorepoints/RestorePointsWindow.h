#pragma once

#include <QDialog>
#include <QTimer>
#include <string>
#include <vector>

#include "gui/restorepoints/VerifiedLoadRunner.h"

#include "restorepoints/RestorePoint.h"

class QPushButton;
class QTableWidget;

namespace vzt {

class DifferencesTable;
class Host;
class RestorePointKeeper;
class TSerialDataModule;

// The restore points of the connected controller (of every controller when none is),
// newest first, with how many parameters differ from the configuration now; the selected
// one's differences below, each with a tick; Restore loads the ticked parameters of it into
// the controller it was kept from (never into another) and checks the load. The list
// follows the link: it is filled again when a controller connects or goes.
class RestorePointsWindow : public QDialog {
 public:
  RestorePointsWindow(TSerialDataModule& module, Host& host, RestorePointKeeper& keeper,
                      QWidget* parent = nullptr);

  void Refill();
  QTableWidget* List() const { return list_; }
  DifferencesTable* Differences() const { return differences_; }
  QPushButton* RestoreButton() const { return restore_; }
  const std::vector<RestorePoint>& Points() const { return points_; }
  void Restore();
  VerifiedLoadRunner& Runner() { return runner_; }
  // Fills the list again if the link changed since it was filled.
  void FollowLink();

 private:
  std::string LinkState() const;
  void ShowSelected();
  int SelectedIndex() const;

  TSerialDataModule& module_;
  Host& host_;
  RestorePointKeeper& keeper_;
  std::vector<RestorePoint> points_;
  QTableWidget* list_ = nullptr;
  DifferencesTable* differences_ = nullptr;
  QPushButton* restore_ = nullptr;
  VerifiedLoadRunner runner_;
  std::string filled_for_;  // the link state the list was filled for
  QTimer link_watch_;
};

}  // namespace vzt
