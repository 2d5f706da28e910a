#pragma once

#include <QDialog>
#include <vector>

#include "session/RestorePoint.h"

class QPushButton;
class QTableWidget;

namespace vzt {

class DifferencesTable;
class Host;
class RestorePointKeeper;
class TSerialDataModule;

// The restore points of the connected controller (of every controller when none is),
// newest first, with how many parameters differ from the configuration now; the selected
// one's differences below; Restore loads it into the controller and checks the load.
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

 private:
  void ShowSelected();
  int SelectedIndex() const;

  TSerialDataModule& module_;
  Host& host_;
  RestorePointKeeper& keeper_;
  std::vector<RestorePoint> points_;
  QTableWidget* list_ = nullptr;
  DifferencesTable* differences_ = nullptr;
  QPushButton* restore_ = nullptr;
};

}  // namespace vzt
