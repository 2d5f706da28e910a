/*
 * Shows the data module's messages, wait window and busy cursor with Qt widgets, and passes the
 * configuration-window hooks on to that window once it is set. Message boxes go through
 * presenter_, which is the toolkit's modal box unless it has been replaced. busy_ records the one
 * override cursor this host has pushed, so that each set is paired with one restore, in
 * ShowMessageBox and in the destructor alike.
 */
#include "gui/shared/QtHost.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include "gui/config/ConfigWindow.h"
#include "gui/main/FormAttesa.h"

namespace vzt {

namespace {

// A value outside the four cases falls through to no icon.
QMessageBox::Icon ToolkitIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QtHost::QtHost() : presenter_(&QtHost::ExecMessageBox) {}

QtHost::~QtHost() {
  // The cursor is popped only if this host pushed it and an application still exists to pop it
  // from.
  if (busy_ && QCoreApplication::instance()) QApplication::restoreOverrideCursor();
}

void QtHost::SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  // An empty presenter brings back the toolkit box, so a call never reaches an empty function.
  presenter_ = presenter ? std::move(presenter) : MessageBoxPresenter(&QtHost::ExecMessageBox);
}

MessageResult QtHost::ExecMessageBox(const MessageBoxRequest& request) {
  QMessageBox box(ToolkitIcon(request.icon), request.caption, request.text, QMessageBox::NoButton,
                  request.parent);
  if (request.buttons == MessageButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);  // the careful answer
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  const int answer = box.exec();
  // An Ok box answers Ok however it was closed; a YesNo box answers No for anything but Yes,
  // closing it included.
  if (request.buttons == MessageButtons::Ok) return MessageResult::Ok;
  return answer == QMessageBox::Yes ? MessageResult::Yes : MessageResult::No;
}

QWidget* QtHost::Owner(MessageOwner owner) const {
  // A configuration owner falls back to the main window while no configuration window is set.
  // main_window_ turns null once that window is destroyed, and the box then has no parent.
  if (owner == MessageOwner::ConfigWindow && config_window_) return &config_window_->Dialog();
  return main_window_;
}

MessageResult QtHost::ShowMessageBox(MessageOwner owner, const std::u16string& text,
                                     const std::u16string& caption, MessageIcon icon,
                                     MessageButtons buttons) {
  // A box asked for while the busy cursor shows gets the normal one for its answer.
  const bool wasBusy = busy_;
  if (wasBusy) QApplication::restoreOverrideCursor();
  const MessageResult answer = presenter_({owner, Owner(owner), QString::fromStdU16String(text),
                                           QString::fromStdU16String(caption), icon, buttons});
  // The cursor is pushed again after the answer, so the override stack has the same depth after
  // the box as before it.
  if (wasBusy) QApplication::setOverrideCursor(Qt::BusyCursor);
  return answer;
}

std::unique_ptr<WaitWindow> QtHost::CreateWaitWindow() {
  // It stands above the window the user works in: the modal one when there is one.
  QWidget* above = QApplication::activeModalWidget();
  // Without a modal window, the wait window stands above the main window, or has no parent if that
  // window is gone.
  return std::make_unique<TFormAttesa>(screen_width_, above ? above : main_window_.data());
}

void QtHost::SetBusyCursor(bool busy) {
  // Repeating the current state does nothing, so there is never a second push or a pop without a
  // push.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::BusyCursor);  // the arrow with the hourglass
  else
    QApplication::restoreOverrideCursor();
}

void QtHost::UpdateOptionalFields() {
  // These hooks do nothing until a configuration window is set.
  if (config_window_) config_window_->UpdateOptionalFields();
}

void QtHost::UpdateChangeoverFields() {
  if (config_window_) config_window_->UpdateChangeoverFields();
}

void QtHost::SetLamp(LampGroup group, int index, int percent) {
  if (config_window_) config_window_->SetLamp(group, index, percent);
}

void QtHost::SetDefaultPositionColour(std::uint32_t rgb) {
  if (config_window_) config_window_->SetDefaultPositionColour(rgb);
}

}  // namespace vzt
