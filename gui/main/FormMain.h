#pragma once

#include <QMainWindow>
#include <QSize>
#include <functional>
#include <memory>
#include <string>

#include "gui/main/BrandingLibrary.h"
#include "gui/main/ConfigurationFileDialog.h"
#include "gui/shared/ToolkitTranslation.h"
#include "components/comm/SerialLink.h"
#include "components/storage/QorRegistryData.h"
#include "platform/Messages.h"
#include "platform/widgets/WidgetScaler.h"

class QAction;
class QLabel;
class QMenu;

namespace vzt {

class AutoReconnect;
class ConfigWindow;
class Host;
class LinkAdapters;
class PanelStatusBar;
class TSerialDataModule;

struct FormMainOptions {
  QSize screen;                 // the area the window may cover; invalid: its screen's available area
  std::string languageLibrary;  // empty: "Dizionario\Languages.dll" in the program's folder
  std::string brandingLibrary;  // empty: "DevevuRodi.dll" in the program's folder
  FileNameAsker askFileName;    // empty: the file dialogs
};

// The main menu window: four entries in large type picked with the arrow keys and Enter,
// the mouse or the function keys; the communication commands and the about box in the menu
// bar; the connection state and the port in the status bar; connecting and the interface
// language in the popup menu it shares with the configuration window, whose language
// entries call ToolButtonLingueClick. Closing it ends the program.
class TFormMain : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kMenuCount = 4;
  // The port index the connect command hands to the link.
  static constexpr int kConnectPort = kUsbPort;

  TFormMain(TSerialDataModule& module, Host& host, FormMainOptions options = {});
  ~TFormMain() override;

  void SetConfigWindow(ConfigWindow* config) { config_ = config; }
  ConfigWindow* Config() const { return config_; }

  // The commands.
  void ActionConfVettExecute();
  void ActionSalvaFileExecute();
  void ActionCaricaFileExecute();
  void ActionEsciExecute();
  void ActionConnectExecute();
  // Connects on this device alone (an adapter picked in the menu).
  void ConnectOn(const std::string& device);
  void ActionDisconnectExecute();
  void ActionAboutExecute();
  // Restore points and comparing configurations, which the program supplies.
  void ActionPuntiRipristinoExecute();
  void ActionConfrontaExecute();
  std::function<void(QWidget* from)> onShowRestorePoints, onCompareWithFile;
  // The job dialog, which the program supplies; ShowJob puts the job's line under the menu.
  void ActionLavoroExecute();
  std::function<void(QWidget* from)> onShowJob;
  void ShowJob();
  // After a connect that opened the link.
  std::function<void()> onConnected;
  // Loads a file the user chose (the verified load); without it, the plain load.
  std::function<void(const std::string& file)> onLoadFile;
  // The live chart window, which the program supplies.
  void ActionGraficoExecute();
  std::function<void(QWidget* from)> onShowChart;

  // Language, texts, status and layout: run at every show and after a language choice.
  void FormShow();
  // After FormShow has written the texts: for entries the program adds to the menus.
  std::function<void()> onTextsApplied;
  // The link opened (1) or closed (0).
  void LinkStateMessage(LParam state);
  // "Reconnect automatically": a lost link is brought back by itself; kept in the settings.
  void SetReconnectAutomatically(bool on);
  // A lost link is being brought back.
  bool Reconnecting() const;
  AutoReconnect& Reconnect() { return *reconnect_; }

  // "COM1" to "COM4" for ports 0 to 3, "USB" for any other.
  static QString PortName(int port);
  // The port the link reports, or -1 without a library.
  int CurrentPort() const;

  int SelectedIndex() const { return selected_; }
  QAction* Action(const char* name) const;
  QLabel* Label(const char* name) const;
  QLabel* EntryLabel(int index) const;
  PanelStatusBar* StatusBar() const { return status_bar_; }
  // The configuration window's popup menu, which this window shares; null without it.
  QMenu* PopupMenu() const;
  TQorRegistryData& Settings() { return settings_; }
  const BrandingLibrary& Branding() const { return branding_; }

 public slots:
  // The click of a language entry: the entry's index is the language's.
  void ToolButtonLingueClick(int languageIndex);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void CreateActions();
  void CreateMenuBar();
  void CreateMenuArea();
  void CreateStatusBar();
  void PlaceOnScreen();
  void LoadLibraries();
  void FillMenuTable();
  void StartAutoReconnect();
  void CreateAdapterMenu();
  void Connected();

  void Mark(int index);
  void Unmark(int index);
  void MoveArrowTo(int index);
  void SelectPrevious();
  void SelectNext();
  void ExecuteEntry(int index);
  bool EntryHidden(int index) const;
  void LayOutEntries();

  bool LibraryLoaded() const;
  bool LinkOpen() const;
  QString ConnectionText(bool open) const;
  void ShowLinkState(bool open);
  void StopRetriesForUser();
  void OtherControllerFound();
  void RunFileCommand(FileDialogKind kind);
  void ShowError(const std::u16string& text);
  void TellSaved(const QString& file);
  QString ControllerToolTip() const;
  QString AdapterToolTip() const;

  TSerialDataModule& module_;
  Host& host_;
  FormMainOptions options_;
  QRect area_;
  ScreenScale scale_;
  ConfigWindow* config_ = nullptr;
  TQorRegistryData settings_;
  ToolkitTranslation toolkit_texts_;
  BrandingLibrary branding_;
  std::unique_ptr<LinkAdapters> adapters_;
  AutoReconnect* reconnect_ = nullptr;
  QWidget* menu_area_ = nullptr;
  PanelStatusBar* status_bar_ = nullptr;
  int selected_ = 0;
};

}  // namespace vzt
