/*
 * Builds the dialog shown after a load was cut short. Its text names the parameter whose write
 * failed, counts the changed parameters written before it, and names the restore point that holds
 * the state before. A timer polls the link and enables restore and finish only while the
 * controller whose identification the result recorded is connected; restore also needs a kept
 * point. The buttons end the dialog with a Choice, which the caller reads from exec().
 */
#include "gui/restorepoints/LoadStoppedDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/restorepoints/DifferencesTable.h"
#include "gui/shared/WaitsForLink.h"
#include "datamodule/SerialDataModule.h"
#include "platform/widgets/WidgetScaler.h"
#include "datamodule/ParameterCaptions.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// Four polls a second, so a reconnect shows in the buttons within a quarter of a second.
constexpr int kPollMs = 250;

// The parameter as the configuration window names it.
QString Caption(TSerialDataModule& module, const std::string& name) {
  return QString::fromStdU16String(ParameterCaption(module.Translator(), name));
}

}  // namespace

// With the fallback texts, 3 of 10 parameters written and a kept point give three lines: the
// failed parameter, "3 of 10 changed parameters were written…", then the restore point's local
// time.
QString LoadStoppedText(TSerialDataModule& module, const VerifiedLoadResult& result) {
  TTranslator* t = module.Translator();
  const LoadOutcome& load = result.load;
  QString text = InterfaceText(t, Id(TextId::LoadStoppedText), "The load stopped: writing %1 to the controller failed.")
                     .arg(Caption(module, load.failedParameter)) +
                 "\n" +
                 InterfaceText(t, Id(TextId::LoadStoppedWritten),
                               "%1 of %2 changed parameters were written before it; the others keep their values "
                               "from before: the controller holds part of the file.")
                     .arg(load.parametersWritten)
                     .arg(load.parameters) +
                 "\n";
  // The point's time goes through LocalTimeText, so an unparsable time appears as stored.
  if (result.pointKept)
    text += InterfaceText(t, Id(TextId::LoadStoppedPointBefore), "The state before the load is kept in the restore point of %1.")
                .arg(LocalTimeText(result.pointKept->time));
  else
    text += InterfaceText(t, Id(TextId::LoadStoppedNoPoint), "No restore point holds the state before the load.");
  return text;
}

// The identification and whether a point was kept are copied out of the result, so the dialog
// needs nothing from it after construction.
LoadStoppedDialog::LoadStoppedDialog(TSerialDataModule& module, const VerifiedLoadResult& result, QWidget* parent)
    : QDialog(parent),
      module_(module),
      identification_(result.connectedIdentification),
      has_point_(result.pointKept.has_value()) {
  setObjectName("LoadStoppedDialog");
  setProperty(kWaitsForLinkProperty, true);
  TTranslator* t = module_.Translator();
  setWindowTitle(InterfaceText(t, Id(TextId::LoadStoppedCaption), "Load stopped"));
  auto* text = new QLabel(LoadStoppedText(module_, result), this);
  text->setWordWrap(true);
  status_ = new QLabel(this);
  status_->setObjectName("LinkStatus");
  restore_ = new QPushButton(InterfaceText(t, Id(TextId::RestorePrevious), "Restore the previous state"), this);
  restore_->setObjectName("RestorePreviousButton");
  finish_ = new QPushButton(InterfaceText(t, Id(TextId::FinishLoad), "Finish the load"), this);
  finish_->setObjectName("FinishLoadButton");
  auto* close = new QPushButton(InterfaceText(t, Id(TextId::CloseButton), "Close"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(restore_);
  buttons->addWidget(finish_);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(status_);
  layout->addLayout(buttons);
  // The done() codes are the Choice values. Escape calls QDialog::reject, which ends with 0, the
  // same as kClose.
  connect(restore_, &QPushButton::clicked, this, [this] { done(kRestorePrevious); });
  connect(finish_, &QPushButton::clicked, this, [this] { done(kFinishLoad); });
  connect(close, &QPushButton::clicked, this, [this] { done(kClose); });
  // poll_ is a member, so the timer stops with the dialog; the direct call to UpdateButtons below
  // sets the first state without waiting for a tick.
  connect(&poll_, &QTimer::timeout, this, &LoadStoppedDialog::UpdateButtons);
  poll_.start(kPollMs);
  UpdateButtons();
  ScaleLaidOutWindow(this, QSize());
}

void LoadStoppedDialog::UpdateButtons() {
  const bool connected = ControllerConnected(module_);
  // The hex of the record now connected is compared as a string with the identification copied
  // from the result.
  const bool same = connected && IdentificationHex(module_.IdentificationRecord()) == identification_;
  // Restore needs the same controller and a kept point; finish needs only the same controller.
  restore_->setEnabled(same && has_point_);
  finish_->setEnabled(same);
  TTranslator* t = module_.Translator();
  // Not connected, another controller, the same one: the status text is cleared only in the last
  // case.
  if (!connected)
    status_->setText(InterfaceText(t, Id(TextId::WaitingForController), "Waiting for the controller to come back…"));
  else if (!same)
    status_->setText(InterfaceText(t, Id(TextId::LoadStoppedOtherController),
                                   "The controller connected now is another one: finishing the load is not offered."));
  else
    status_->clear();
}

// Empty while the same controller is connected.
QString LoadStoppedDialog::Status() const { return status_->text(); }

}  // namespace vzt
