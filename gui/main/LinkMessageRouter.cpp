/*
 * Carries the messages the communication library sends through the exported hook to the windows
 * that Install registered. The targets live in one static record guarded by a mutex. Each delivery
 * works on a copy taken under that lock, so Install or Uninstall may run at the same time. Link
 * state is queued to the configuration and main windows. Progress is handed to the data module in
 * the GUI thread, and is posted there first when it arrives on another thread.
 */
#include "gui/main/LinkMessageRouter.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <mutex>
#include <type_traits>

#include "gui/config/ConfigWindow.h"
#include "gui/main/FormMain.h"
#include "components/comm/SerialLink.h"
#include "datamodule/SerialDataModule.h"

namespace vzt {

namespace {

struct Routes {
  TSerialDataModule* module = nullptr;
  QPointer<TFormMain> mainWindow;
  ConfigWindow* configWindow = nullptr;
  QPointer<QDialog> configDialog;  // tells whether the configuration window still exists
};

std::mutex& RoutesLock() {
  static std::mutex lock;
  return lock;
}

Routes& CurrentRoutes() {
  static Routes routes;
  return routes;
}

Routes Snapshot() {
  std::lock_guard guard(RoutesLock());
  return CurrentRoutes();
}

bool InGuiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

void RepaintAllWindows() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) w->repaint();
}

// The configuration window hears first: the main window, which brings a lost link back,
// then writes the last word into both status bars.
void PostLinkState(const Routes& routes, LParam state) {
  // Only states 0 and 1 reach the configuration window; the main window is handed any value.
  if (routes.configDialog && (state == 0 || state == 1))
    QMetaObject::invokeMethod(
        routes.configDialog.data(),
        [state] {
          // The routes are read again when the queued call runs, because the windows may have been
          // uninstalled or destroyed since it was posted.
          const Routes now = Snapshot();
          if (!now.configWindow || !now.configDialog) return;
          // Without a main window the port is -1, which PortName shows as "USB".
          const int port = now.mainWindow ? now.mainWindow->CurrentPort() : -1;
          now.configWindow->LinkState(state == 1, TFormMain::PortName(port).toStdU16String());
        },
        Qt::QueuedConnection);
  if (routes.mainWindow)
    QMetaObject::invokeMethod(
        routes.mainWindow.data(), [w = routes.mainWindow, state] { if (w) w->LinkStateMessage(state); },
        Qt::QueuedConnection);
}

void SendProgress(const Routes& routes, WParam wparam, LParam lparam) {
  if (!routes.module) return;
  routes.module->LinkMessage(MSG_LINK_PROGRESS, wparam, lparam);
  // repaint draws at once rather than waiting for the event loop, and only while a wait window is
  // open.
  if (routes.module->CurrentWaitWindow()) RepaintAllWindows();
}

}  // namespace

void LinkMessageRouter::Install(TSerialDataModule* module, TFormMain* mainWindow,
                                ConfigWindow* configWindow) {
  std::lock_guard guard(RoutesLock());
  // The dialog is held through a QPointer, which turns null once the dialog is destroyed.
  CurrentRoutes() = {module, mainWindow, configWindow,
                     configWindow ? &configWindow->Dialog() : nullptr};
}

void LinkMessageRouter::Uninstall() {
  std::lock_guard guard(RoutesLock());
  CurrentRoutes() = {};
}

void LinkMessageRouter::Deliver(unsigned msg, WParam wparam, LParam lparam) {
  // Before the application object exists, or after it is gone, every message is dropped.
  if (!qApp) return;
  const Routes routes = Snapshot();
  if (msg == MSG_LINK_STATE) {
    PostLinkState(routes, lparam);
  } else if (msg == MSG_LINK_PROGRESS) {
    if (InGuiThread())
      SendProgress(routes, wparam, lparam);
    else  // windows are only touched in their own thread
      QMetaObject::invokeMethod(qApp, [wparam, lparam] { SendProgress(Snapshot(), wparam, lparam); },
                                Qt::QueuedConnection);
  }
}

}  // namespace vzt

extern "C" __attribute__((visibility("default"))) void SerQorHostMessage(unsigned msg, vzt::WParam wparam,
                                                                        vzt::LParam lparam) {
  // Fails the build if this signature and HostMessageHookFn drift apart.
  static_assert(std::is_same_v<decltype(&SerQorHostMessage), vzt::HostMessageHookFn>);
  vzt::LinkMessageRouter::Deliver(msg, wparam, lparam);
}
