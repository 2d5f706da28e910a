#pragma once

#include <QDialog>
#include <QTimer>

#include "restorepoints/VerifiedLoad.h"

class QLabel;
class QPushButton;

namespace vzt {

class TSerialDataModule;

// What a load cut short left, and the two ways on: bring back the restore point of the
// state before, or finish the load. Both need the same controller on an open link; the
// automatic reconnect brings it back while the dialog waits (it counts as waiting for the
// link, not as busy).
class LoadStoppedDialog : public QDialog {
 public:
  enum Choice { kClose = 0, kRestorePrevious = 10, kFinishLoad = 11 };

  LoadStoppedDialog(TSerialDataModule& module, const VerifiedLoadResult& result, QWidget* parent = nullptr);

  // The buttons follow the link: enabled once the same controller is connected.
  void UpdateButtons();
  QPushButton* RestoreButton() const { return restore_; }
  QPushButton* FinishButton() const { return finish_; }
  QString Status() const;

 private:
  TSerialDataModule& module_;
  std::string identification_;
  bool has_point_;
  QLabel* status_ = nullptr;
  QPushButton* restore_ = nullptr;
  QPushButton* finish_ = nullptr;
  QTimer poll_;
};

// The dialog's text: what stopped, how much was written, where the state before is kept.
QString LoadStoppedText(TSerialDataModule& module, const VerifiedLoadResult& result);

}  // namespace vzt
