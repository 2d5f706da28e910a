/*
 * Runs a verified load for the windows and then tells the user how it went. Run hands the request
 * to RunVerifiedLoad with a callback that asks before going on without a restore point, and
 * Present picks what to show from the result's kind and stop. A failed write opens the
 * load-stopped dialog through ask_after_stop_, and AfterStop either runs the same request again or
 * loads the kept point back into its controller. While a stopped load is being finished,
 * first_point_ holds the point kept on the first try, so every later dialog offers that point
 * rather than the one each retry keeps.
 */
#include "gui/restorepoints/VerifiedLoadRunner.h"

#include <QString>

#include "gui/restorepoints/DifferencesTable.h"
#include "gui/restorepoints/LoadCheck.h"
#include "gui/restorepoints/LoadStoppedDialog.h"
#include "datamodule/Host.h"
#include "datamodule/SerialDataModule.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

int ShowLoadStoppedDialog(TSerialDataModule& module, const VerifiedLoadResult& result, QWidget* parent) {
  LoadStoppedDialog dialog(module, result, parent);
  return dialog.exec();
}

}  // namespace

// By default a stop is answered by the modal LoadStoppedDialog; the lambda holds the module by
// reference, so the module has to outlive the runner.
VerifiedLoadRunner::VerifiedLoadRunner(TSerialDataModule& module, Host& host, RestorePointKeeper& keeper)
    : module_(module),
      host_(host),
      keeper_(keeper),
      ask_after_stop_([&module](const VerifiedLoadResult& result, QWidget* parent) {
        return ShowLoadStoppedDialog(module, result, parent);
      }) {}

VerifiedLoadResult VerifiedLoadRunner::Run(VerifiedLoadRequest request, QWidget* parent) {
  // The request is a copy, so the callback set here never reaches the caller's request; any
  // goOnWithoutPoint the caller gave is replaced.
  request.goOnWithoutPoint = [this](const std::string& why) { return AskGoOnWithoutPoint(why); };
  const VerifiedLoadResult result = RunVerifiedLoad(module_, keeper_, request);
  Present(request, result, parent);
  return result;
}

bool VerifiedLoadRunner::AskGoOnWithoutPoint(const std::string& why) {
  TTranslator* t = module_.Translator();
  const QString text =
      InterfaceText(t, Id(TextId::NoPointGoOn), "No restore point could be kept (%1).\nGo on without one?")
          .arg(QString::fromStdString(why));
  // Only a Yes lets the load go on without a point; No, or any other answer, counts as a refusal.
  return host_.ShowMessageBox(MessageOwner::MainWindow, text.toStdU16String(),
                              InterfaceText(t, Id(TextId::LoadCheckCaption), "Load check").toStdU16String(), MessageIcon::Warning,
                              MessageButtons::YesNo) == MessageResult::Yes;
}

void VerifiedLoadRunner::ShowError(const QString& text) {
  host_.ShowMessageBox(MessageOwner::MainWindow, text.toStdU16String(),
                       InterfaceText(module_.Translator(), Id(TextId::LoadCheckCaption), "Load check").toStdU16String(),
                       MessageIcon::Error);
}

void VerifiedLoadRunner::Present(const VerifiedLoadRequest& request, const VerifiedLoadResult& result,
                                 QWidget* parent) {
  TTranslator* t = module_.Translator();
  // The message names both controllers: the one the point was kept from, from the request, and the
  // connected one, from the result.
  if (result.kind == VerifiedLoadResult::Kind::ForeignPoint) {
    ShowError(InterfaceText(t, Id(TextId::ForeignPointWindow),
                            "This restore point was kept from another controller (%1), not from the connected one "
                            "(%2). Nothing was written.")
                  .arg(QString::fromStdString(request.belongsTo),
                       QString::fromStdString(result.connectedIdentification)));
    return;
  }
  // Any kind other than ForeignPoint and Ran shows nothing here.
  if (result.kind != VerifiedLoadResult::Kind::Ran) return;
  switch (result.load.stop) {
    case LoadOutcome::Stop::FileUnreadable: return;  // the load said so itself
    case LoadOutcome::Stop::ControllerUnreadable:
      ShowError(InterfaceText(t, Id(TextId::ControllerUnreadableWindow),
                              "The controller could not be read before the load (%1): nothing was written.")
                    .arg(QString::fromStdString(result.load.failedParameter)));
      return;
    case LoadOutcome::Stop::WriteFailed: {
      VerifiedLoadResult shown = result;
      // On a retry this result carries the point that retry kept; the first try's point replaces
      // it, so restoring goes back to the state before any of the tries.
      if (first_point_) shown.pointKept = first_point_;
      AfterStop(request, shown, parent);
      return;
    }
    case LoadOutcome::Stop::None: break;
  }
  // A load that ran through shows its check only when the result has one.
  if (result.check) ShowLoadCheck(host_, t, *result.check);
}

void VerifiedLoadRunner::AfterStop(const VerifiedLoadRequest& request, const VerifiedLoadResult& result,
                                   QWidget* parent) {
  const int choice = ask_after_stop_(result, parent);
  if (choice == LoadStoppedDialog::kFinishLoad) {
    // Only the outermost finish sets and clears first_point_. For example, the first try keeps A
    // and fails, the user finishes, first_point_ becomes A, and the retry keeps B and fails again.
    // Present then shows A, a nested finish leaves A in place, and the reset comes only once the
    // outer Run returns.
    const bool outermost = !first_point_;
    if (outermost) first_point_ = result.pointKept;
    Run(request, parent);
    if (outermost) first_point_.reset();
  } else if (choice == LoadStoppedDialog::kRestorePrevious && result.pointKept) {
    VerifiedLoadRequest restore;
    restore.file = result.pointKept->file;
    restore.before = RestoreReason::BeforeRestore;
    restore.belongsTo = result.pointKept->identification;
    Run(restore, parent);
  }
}

}  // namespace vzt
