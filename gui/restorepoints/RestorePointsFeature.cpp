/*
 * Ties restore points into the windows. One RestorePointKeeper takes a point after a connect and
 * before a load or an erase, and one VerifiedLoadRunner built on that keeper runs the loads the
 * user starts. The restore-points and compare windows are opened modally from here. When the
 * keeper reports that restore points are off, the reason becomes a translated text for ShowStatus.
 */
#include "gui/restorepoints/RestorePointsFeature.h"

#include "gui/restorepoints/CompareWindow.h"
#include "gui/restorepoints/DifferencesTable.h"
#include "gui/restorepoints/RestorePointsWindow.h"
#include "datamodule/Host.h"
#include "datamodule/SerialDataModule.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

}  // namespace

// Members are initialised in declaration order, so module_ and show_status_ are set before keeper_
// keeps the callback that uses them, and keeper_ exists before runner_ is given it.
RestorePointsFeature::RestorePointsFeature(TSerialDataModule& module, Host& host,
                                           RestorePointStore store, AskFile askFile,
                                           ShowStatus showStatus)
    : module_(module),
      host_(host),
      ask_file_(std::move(askFile)),
      show_status_(std::move(showStatus)),
      keeper_(std::move(store), ProgramVersionText(),
              [this](const std::string& why) {
                // A null ShowStatus leaves the notice unshown.
                if (show_status_)
                  show_status_(InterfaceText(module_.Translator(), Id(TextId::RestorePointsOffNotice), "Restore points are off: %1")
                                   .arg(QString::fromStdString(why)));
              }),
      runner_(module, host, keeper_) {}

// The outcome of Take is ignored here; only BeforeErase looks at it.
void RestorePointsFeature::AfterConnect() { keeper_.Take(module_, RestoreReason::Connect); }

void RestorePointsFeature::BeforeLoad() { keeper_.Take(module_, RestoreReason::BeforeLoad); }

bool RestorePointsFeature::BeforeErase() {
  const StoreOutcome outcome = keeper_.Take(module_, RestoreReason::BeforeErase);
  // Any outcome other than Failed lets the erase go on without asking.
  if (outcome.kind != StoreOutcome::Kind::Failed) return true;
  const QString text = InterfaceText(module_.Translator(), Id(TextId::NoPointGoOn),
                                     "No restore point could be kept (%1).\nGo on without one?")
                           .arg(QString::fromStdString(outcome.error));
  // Only Yes goes on without a point; any other answer stops the erase.
  return host_.ShowMessageBox(MessageOwner::ConfigWindow, text.toStdU16String(), std::u16string(),
                              MessageIcon::Warning, MessageButtons::YesNo) == MessageResult::Yes;
}

void RestorePointsFeature::LoadFile(const std::string& file, QWidget* parent) {
  VerifiedLoadRequest request;
  request.file = file;
  // Only the file is set; every other request field keeps its default.
  runner_.Run(request, parent);
}

void RestorePointsFeature::ShowRestorePoints(QWidget* parent) {
  RestorePointsWindow window(module_, host_, keeper_, parent);
  window.exec();
}

void RestorePointsFeature::ShowCompare(QWidget* parent) {
  CompareWindow window(module_, ask_file_, parent);
  // File B is asked for first; cancelling leaves the dialog open with an empty comparison.
  window.ChooseFileB();
  window.exec();
}

}  // namespace vzt
