/*
 * Ties the job to the data module and to a binding that records which controller a job was entered
 * for. The controller is identified by its identification record in hex, or by an empty string
 * when none is connected. Each change of the job is reported through onChanged.
 */
#include "gui/job/JobFeature.h"

#include "gui/job/JobDialog.h"
#include "datamodule/SerialDataModule.h"
#include "restorepoints/RestorePointKeeper.h"

namespace vzt {

JobFeature::JobFeature(TSerialDataModule& module, Host& host) : module_(module), host_(host) {}

std::string JobFeature::Connected() const {
  return ControllerConnected(module_) ? IdentificationHex(module_.IdentificationRecord()) : std::string();
}

void JobFeature::Changed() {
  if (onChanged) onChanged();
}

void JobFeature::ShowDialog(QWidget* parent) {
  JobDialog dialog(module_.Translator(), host_, module_.Job(), parent);
  if (dialog.exec() != QDialog::Accepted) return;
  module_.SetJob(dialog.Job());
  binding_.Entered(Connected());
  Changed();
}

void JobFeature::AfterConnect() {
  // The job is cleared only when the binding says so for this controller and there is a job to
  // clear; nothing is reported otherwise.
  if (!binding_.ClearsFor(Connected()) || module_.Job().Empty()) return;
  module_.SetJob({});
  Changed();
}

void JobFeature::AfterLoad() {
  // Only a load that carried a job rebinds it to the connected controller.
  if (!module_.LastLoad().job) return;
  binding_.Entered(Connected());
  Changed();
}

}  // namespace vzt
