/*
 * Hooks the main-thread call queue into Qt: each wake posts a queued call that drains the pending
 * calls in the event loop.
 */
#include "gui/shared/MainThreadWake.h"

#include <QCoreApplication>

#include "platform/MainThread.h"

namespace vzt {

void RunMainThreadCallsInEventLoop() {
  MainThread& mainThread = MainThread::Instance();
  mainThread.BindToCurrentThread();
  mainThread.SetWakeHandler([] {
    // Without an application object, a wake posts nothing and the calls stay pending.
    if (QCoreApplication* application = QCoreApplication::instance())
      QMetaObject::invokeMethod(application, [] { MainThread::Instance().ProcessPending(); },
                                Qt::QueuedConnection);
  });
}

void StopMainThreadWake() { MainThread::Instance().SetWakeHandler(nullptr); }

}  // namespace vzt
