/*
 * Ties a RestorePointKeeper to the data module. A point is taken after a connect and before a load
 * or an erase, each tagged with its reason. After a load, the file is checked against the
 * controller and the result is shown. The keeper reports why restore points are off through
 * show_status_.
 */
#include "app/RestorePointsFeature.h"

#include "app/CompareWindow.h"
#include "app/DifferencesTable.h"
#include "app/LoadCheck.h"
#include "app/RestorePointsWindow.h"
#include "datamodule/SerialDataModule.h"
#include "session/LoadVerification.h"

namespace vzt {

namespace {

// Translator id of the status text, whose %1 receives the keeper's reason.
constexpr int kTextOff = 416;

}  // namespace

RestorePointsFeature::RestorePointsFeature(TSerialDataModule& module, Host& host,
                                           RestorePointStore store, AskFile askFile,
                                           ShowStatus showStatus)
    : module_(module),
      host_(host),
      ask_file_(std::move(askFile)),
      show_status_(std::move(showStatus)),
      keeper_(std::move(store), ProgramVersionText(), [this](const std::string& why) {
        // An empty show_status_ drops the reason. module_ and show_status_ are declared before
        // keeper_, so both exist when the keeper calls back.
        if (show_status_)
          show_status_(InterfaceText(module_.Translator(), kTextOff, "Restore points are off: %1")
                           .arg(QString::fromStdString(why)));
      }) {}

void RestorePointsFeature::AfterConnect() { keeper_.Take(module_, RestoreReason::Connect); }

void RestorePointsFeature::BeforeLoad() { keeper_.Take(module_, RestoreReason::BeforeLoad); }

void RestorePointsFeature::BeforeErase() { keeper_.Take(module_, RestoreReason::BeforeErase); }

void RestorePointsFeature::AfterLoad(const std::string& file) {
  // Without a connected controller there is nothing to read back, so no check is shown.
  if (!ControllerConnected(module_)) return;
  ShowLoadCheck(host_, module_.Translator(), VerifyAgainstController(module_, file));
}

void RestorePointsFeature::ShowRestorePoints(QWidget* parent) {
  RestorePointsWindow window(module_, host_, keeper_, parent);
  window.exec();
}

void RestorePointsFeature::ShowCompare(QWidget* parent) {
  CompareWindow window(module_, ask_file_, parent);
  // The second file is asked for before the window opens.
  window.ChooseFileB();
  window.exec();
}

}  // namespace vzt
