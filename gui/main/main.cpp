// vzt905: the service tool's windows.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "gui/chart/ChartWindow.h"
#include "gui/config/ConfigWindowAdapter.h"
#include "gui/main/FormMain.h"
#include "gui/job/JobFeature.h"
#include "gui/main/LinkMessageRouter.h"
#include "gui/chart/LiveTrace.h"
#include "gui/shared/MainThreadWake.h"
#include "gui/main/ProgramIcon.h"
#include "gui/shared/QtHost.h"
#include "gui/report/ReportActions.h"
#include "gui/restorepoints/RestorePointsFeature.h"
#include "datamodule/SerialDataModule.h"
#include "gui/config/FormConfig.h"

namespace {

// "--connect": connect as soon as the main window shows, as the connect command does.
bool ConnectAtStart(const QStringList& arguments) { return arguments.contains("--connect"); }

// "--replay FILE": show a recording in the chart window, no controller needed.
QString ReplayAtStart(const QStringList& arguments) {
  const qsizetype at = arguments.indexOf("--replay");
  return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

void RunProgram(QApplication& application) {
  vzt::QtHost host;
  vzt::DataModuleOptions moduleOptions;
  moduleOptions.host = &host;
  vzt::TSerialDataModule module(moduleOptions);
  vzt::TFormMain formMain(module, host);
  host.SetMainWindow(&formMain);
  auto config = std::make_unique<vzt::ConfigWindowAdapter<vzt::TFormConfig>>(module, &formMain);
  host.SetConfigWindow(config.get());
  formMain.SetConfigWindow(config.get());
  vzt::LinkMessageRouter::Install(&module, &formMain, config.get());
  // Restore points after a connect and before a load or an erase; loads are checked.
  vzt::RestorePointsFeature restorePoints(
      module, host, vzt::RestorePointStore(vzt::RestorePointStore::DefaultRoot()),
      [](QWidget* parent) { return vzt::AskConfigurationFileName(vzt::FileDialogKind::Open, parent); },
      [&host](const QString& text) {
        host.ShowMessageBox(vzt::MessageOwner::MainWindow, text.toStdU16String(), std::u16string(),
                            vzt::MessageIcon::Warning);
      });
  formMain.onShowRestorePoints = [&restorePoints](QWidget* from) { restorePoints.ShowRestorePoints(from); };
  formMain.onCompareWithFile = [&restorePoints](QWidget* from) { restorePoints.ShowCompare(from); };
  // The job of the car on the cable: it goes when another controller connects, before
  // that controller's restore point is kept.
  vzt::JobFeature job(module, host);
  job.onChanged = [&formMain] { formMain.ShowJob(); };
  formMain.onShowJob = [&job](QWidget* from) { job.ShowDialog(from); };
  formMain.onConnected = [&restorePoints, &job] {
    job.AfterConnect();
    restorePoints.AfterConnect();
  };
  formMain.onLoadFile = [&restorePoints, &formMain, &job](const std::string& file) {
    restorePoints.LoadFile(file, &formMain);
    job.AfterLoad();
  };
  config->Window().beforeErase = [&restorePoints] { return restorePoints.BeforeErase(); };
  // The live data and its recording outlive the chart window; they end with the program.
  vzt::LiveTrace trace(module, [&formMain] { return formMain.Reconnecting(); });
  const auto showChart = [&trace](QWidget* from) { vzt::ShowChartWindow(trace, from); };
  formMain.onShowChart = showChart;
  config->Window().onShowChart = showChart;
  // The service report in the File menu, before Exit.
  vzt::ReportActions report(module, host, vzt::RestorePointStore(vzt::RestorePointStore::DefaultRoot()),
                            [&trace] { return trace.RecordingPath(); }, &formMain);
  report.AddTo(formMain.menuBar()->findChild<QMenu*>("MenuFile"), formMain.Action("ActionEsci"));
  formMain.onTextsApplied = [&report] { report.ApplyTexts(); };

  formMain.show();
  if (ConnectAtStart(QApplication::arguments()))
    QTimer::singleShot(0, &formMain, &vzt::TFormMain::ActionConnectExecute);
  if (const QString replay = ReplayAtStart(QApplication::arguments()); !replay.isEmpty())
    QTimer::singleShot(0, &formMain, [&trace, &formMain, replay] {
      vzt::ShowChartWindow(trace, &formMain)->Replay(replay);
    });
  application.exec();

  // The data module disconnects as it goes: nothing may reach the windows from then on.
  vzt::LinkMessageRouter::Uninstall();
  host.SetConfigWindow(nullptr);
  formMain.SetConfigWindow(nullptr);
}

}  // namespace

namespace {

// Said before any window system is needed: "--help" must work on a console without one.
constexpr char kUsage[] =
    "usage: vzt905 [--connect] [--replay FILE]\n"
    "\n"
    "The service tool's windows: the main menu (F1 vehicle configuration, F2 save, F3 load,\n"
    "F5 exit, F6 live chart, F7 restore points, Ctrl+C connect, Ctrl+D disconnect).\n"
    "\n"
    "  --connect       connect to the controller as soon as the main window shows\n"
    "  --replay FILE   show a recording in the chart window; no controller needed\n"
    "  -h, --help      this text\n"
    "\n"
    "vzt905-cli does the same work on the command line; see vzt905(1) and vzt905-cli(1).\n";

bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("vzt905");
  QApplication::setWindowIcon(vzt::ProgramIcon());
  // The refresh thread posts its passes to the main thread; they run in the event loop.
  vzt::RunMainThreadCallsInEventLoop();
  try {
    RunProgram(application);
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromLocal8Bit(e.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString());
  }
  vzt::StopMainThreadWake();
  return 0;
}
