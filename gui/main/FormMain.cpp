/*
 * Builds the main window from tables: the actions and their shortcuts, the menu bar, a navy menu
 * area of large labels and a two-panel status bar. The constructor creates the widgets, scales and
 * places the window, loads settings over their defaults, loads the language and branding
 * libraries, then sets up the adapters, the automatic reconnect and the adapter menu. The menu
 * area is navigated with Up, Down and Enter or with the mouse through an event filter, selected_
 * being the marked entry. Link-state messages feed the reconnect policy and update actions and
 * status bar, and commands run the data module or the optional callbacks.
 */
#include "gui/main/FormMain.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "gui/main/AboutBox.h"
#include "gui/shared/ApplyInterfaceTexts.h"
#include "gui/main/AdapterMenu.h"
#include "gui/main/AutoReconnect.h"
#include "gui/config/ConfigWindow.h"
#include "gui/main/LinkAdapters.h"
#include "gui/main/VersionInfo.h"
#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "components/storage/ProgramSettings.h"
#include "components/translator/InitialLanguage.h"
#include "components/translator/Translator.h"
#include "datamodule/SerialDataModule.h"
#include "job/JobFields.h"
#include "platform/Library.h"
#include "platform/widgets/PanelStatusBar.h"
#include "datamodule/ParameterWords.h"
#include "restorepoints/RestorePoint.h"
#include "platform/widgets/WidgetScaler.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// ------------------------------------------------------------------ the window's tables

// The menu: entry i is this label, and picking it executes this action.
struct MenuEntry {
  const char* label;
  const char* action;
};
// Entry order is the navigation order and each entry's Tag; names are found by object name, so
// each label must be in kLabels and each action in kActions.
constexpr MenuEntry kMenuTable[TFormMain::kMenuCount] = {
    {"LabelConfVettura", "ActionConfVett"},    // F1
    {"LabelDownLoadFile", "ActionSalvaFile"},  // F2
    {"LabelLoadFile", "ActionCaricaFile"},     // F3
    {"LabelUscita", "ActionEsci"},             // F5
};

// One action of the window, created by CreateActions.
struct ActionRow {
  const char* name;
  const char* caption;
  QKeyCombination shortcut;
  // A null execute leaves the action without a handler, as for ActionProgramma.
  void (TFormMain::*execute)();
  // The initial state; Disconnect starts off and ShowLinkState switches it.
  bool enabled;
};
const ActionRow kActions[] = {
    {"ActionConfVett", "Configurazione vettura", Qt::Key_F1, &TFormMain::ActionConfVettExecute, true},
    {"ActionSalvaFile", "Salva configurazione attuale", Qt::Key_F2, &TFormMain::ActionSalvaFileExecute, true},
    {"ActionCaricaFile", "Carica nuova configurazione", Qt::Key_F3, &TFormMain::ActionCaricaFileExecute, true},
    {"ActionEsci", "Esci", Qt::Key_F5, &TFormMain::ActionEsciExecute, true},
    {"ActionGrafico", "Grafico in tempo reale", Qt::Key_F6, &TFormMain::ActionGraficoExecute, true},
    {"ActionPuntiRipristino", "Punti di ripristino…", Qt::Key_F7, &TFormMain::ActionPuntiRipristinoExecute, true},
    {"ActionConfronta", "Confronta con file…", QKeyCombination(), &TFormMain::ActionConfrontaExecute, true},
    {"ActionLavoro", "Lavoro…", QKeyCombination(), &TFormMain::ActionLavoroExecute, true},
    {"ActionConnect", "Connetti", Qt::CTRL | Qt::Key_C, &TFormMain::ActionConnectExecute, true},
    {"ActionDisconnect", "Disconnetti", Qt::CTRL | Qt::Key_D, &TFormMain::ActionDisconnectExecute, false},
    {"ActionAbout", "About", QKeyCombination(), &TFormMain::ActionAboutExecute, true},
    {"ActionProgramma", "Programmazione centralina", Qt::Key_F4, nullptr, true},
};

// The menu bar: each item shows its action's caption.
struct MenuItemRow {
  const char* name;
  const char* action;
};
struct MenuRow {
  const char* name;
  const char* caption;
  std::vector<MenuItemRow> items;
};
// Items are looked up by action name, so CreateActions must have run; ActionReconnect is created
// there outside kActions.
const MenuRow kMenuBar[] = {
    {"MenuFile", "", {{"MenuFileLavoro", "ActionLavoro"}, {"MenuFilePuntiRipristino", "ActionPuntiRipristino"},
                      {"MenuFileConfronta", "ActionConfronta"}, {"MenuFileEsci", "ActionEsci"}}},
    {"MenuComunicazione", "Comunicazione",
     {{"MenuComunicazioneConnetti", "ActionConnect"},
      {"MenuComunicazioneDisconnetti", "ActionDisconnect"},
      {"MenuComunicazioneRiconnetti", "ActionReconnect"}}},
    {"MenuGrafico", "Grafico", {{"MenuGraficoLive", "ActionGrafico"}}},
    {"MenuAiuto", "&Aiuto", {{"MenuAiutoAbout", "ActionAbout"}}},
};

// The labels of the menu area, at their designed tops (800-pixel screen). Lefts are
// worked out at every show.
enum class LabelKind { Heading, Entry, Hidden };
struct LabelRow {
  const char* name;
  const char* caption;
  // Scaled afterwards with the whole window by ScaleToArea.
  int top;
  // Heading labels are yellow, Entry white, Hidden are created but not shown.
  LabelKind kind;
};
// The arrow starts at the first entry's top, matching the initial selection of entry 0.
const LabelRow kLabels[] = {
    {"LabelMenu", "MENU' PRINCIPALE", 24, LabelKind::Heading},
    {"LabelConfVettura", "Configurazione vettura", 130, LabelKind::Entry},
    {"LabelDownLoadFile", "Salva configurazione attuale", 210, LabelKind::Entry},
    {"LabelLoadFile", "Carica nuova configurazione", 290, LabelKind::Entry},
    {"LabelUscita", "Esci", 370, LabelKind::Entry},
    {"LabelRiprogramma", "Programmazione centralina", 450, LabelKind::Hidden},
    {"LabelSoftware", "Software", 450, LabelKind::Hidden},
    {"LabelFreccia", "\u2794", 130, LabelKind::Hidden},
};

// The status bar: the connection state, then the port.
struct PanelRow {
  int width;
  PanelStatusBar::Bevel bevel;
  QRgb fontColor;
  const char* text;
};
// Panel 0 holds the connection state in red until connected; panel 1 takes the rest of the bar for
// the port.
const PanelRow kPanels[] = {
    {500, PanelStatusBar::Bevel::Raised, qRgb(255, 0, 0), "Centralina non connessa"},
    {PanelStatusBar::kRestOfBar, PanelStatusBar::Bevel::Lowered, qRgb(0, 128, 0), ""},
};

constexpr char kLanguageLibrary[] = "Dizionario\\Languages.dll";
constexpr char kBrandingLibrary[] = "DevevuRodi.dll";
// The entry index stored on each menu label; the event filter uses its presence to tell entry
// labels from others.
constexpr char kTagProperty[] = "Tag";
constexpr int kJobFontPixels = 20;
constexpr int kJobLineTop = 460;
// The arrow sits this many pixels left of the entries' common left edge.
constexpr int kArrowGap = 50;
constexpr int kEntryFontPixels = 48;
constexpr int kStatusFontPixels = 16;

const QColor kNavy(0, 0, 128);
const QColor kEntryColour(Qt::white);
const QColor kMarkedColour(Qt::red);
const QColor kHeadingColour(Qt::yellow);
const QColor kConnectedColour(0, 128, 0);
const QColor kNotConnectedColour(Qt::red);

QFont ArialBold(int pixels) {
  QFont font("Arial");
  font.setPixelSize(pixels);
  font.setBold(true);
  return font;
}

void SetTextColour(QWidget* w, const QColor& colour) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::WindowText, colour);
  w->setPalette(palette);
}

// Library names without a given path are taken beside the program.
std::string InProgramFolder(const std::string& name) { return ProgramFolder() + "/" + name; }

}  // namespace

// ------------------------------------------------------------------ creation

TFormMain::TFormMain(TSerialDataModule& module, Host& host, FormMainOptions options)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      module_(module),
      host_(host),
      options_(std::move(options)),
      area_(options_.screen.isValid() ? QRect(QPoint(0, 0), options_.screen) : AvailableArea(this)),
      scale_(ScaleForArea(area_.size())) {
  setObjectName("FormMain");
  setWindowTitle("FormMain");
  // Without an injected asker the modal configuration file dialog is used.
  if (!options_.askFileName) options_.askFileName = &AskConfigurationFileName;
  // Order matters: the menu bar looks up actions by name, and the status bar joins the layout the
  // menu area creates.
  CreateActions();
  CreateMenuBar();
  CreateMenuArea();
  CreateStatusBar();
  // Scaling runs after all widgets exist so each of them is scaled.
  ScaleToArea(this, scale_);
  PlaceOnScreen();
  settings_.SetKeyName(kSettingsKey);
  // Defaults are set before LoadData so saved values replace them and missing ones keep them.
  settings_.SetIntData(kLanguageSetting, InitialLanguage());  // none saved yet: the locale's
  settings_.SetIntData(kReconnectSetting, kReconnectDefault);
  settings_.LoadData();
  LoadLibraries();
  FillMenuTable();
  // Created before StartAutoReconnect and CreateAdapterMenu, which both use it.
  adapters_ = std::make_unique<LinkAdapters>(*module_.QorConnection());
  StartAutoReconnect();
  CreateAdapterMenu();
  selected_ = 0;
  Mark(0);
}

TFormMain::~TFormMain() = default;

void TFormMain::CreateActions() {
  for (const ActionRow& row : kActions) {
    auto* action = new QAction(row.caption, this);
    action->setObjectName(row.name);
    action->setShortcut(QKeySequence(row.shortcut));
    action->setEnabled(row.enabled);
    // Connected to the member function named in the table.
    if (row.execute) connect(action, &QAction::triggered, this, row.execute);
    // Added to the window so its shortcut works even when no menu shows it.
    addAction(action);  // its shortcut works anywhere in the window
  }
  // The reconnect entry is checkable, so it stays outside kActions; its toggled signal is
  // connected in StartAutoReconnect.
  auto* reconnect = new QAction("Riconnetti automaticamente", this);
  reconnect->setObjectName("ActionReconnect");
  reconnect->setCheckable(true);
  addAction(reconnect);
}

void TFormMain::CreateMenuBar() {
  for (const MenuRow& row : kMenuBar) {
    QMenu* menu = menuBar()->addMenu(row.caption);
    menu->setObjectName(row.name);
    for (const MenuItemRow& item : row.items) menu->addAction(Action(item.action));
  }
}

void TFormMain::CreateMenuArea() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menu_area_ = new QWidget(central);
  menu_area_->setObjectName("MenuArea");
  menu_area_->setAutoFillBackground(true);
  QPalette palette = menu_area_->palette();
  palette.setColor(QPalette::Window, kNavy);
  menu_area_->setPalette(palette);
  // Stretch 1 gives the menu area all height above the status bar.
  layout->addWidget(menu_area_, 1);
  setCentralWidget(central);

  auto* job = new QLabel(menu_area_);
  job->setObjectName("LabelJob");
  job->setFont(ArialBold(kJobFontPixels));
  SetTextColour(job, kHeadingColour);
  job->move(0, kJobLineTop);
  // Hidden until ShowJob finds a job summary.
  job->hide();
  for (const LabelRow& row : kLabels) {
    auto* label = new QLabel(row.caption, menu_area_);
    label->setObjectName(row.name);
    label->setFont(ArialBold(kEntryFontPixels));
    SetTextColour(label, row.kind == LabelKind::Heading ? kHeadingColour : kEntryColour);
    // Sized to its caption now; lefts are set by LayOutEntries at each show.
    label->adjustSize();
    label->move(0, row.top);
    label->setVisible(row.kind != LabelKind::Hidden);
  }
}

void TFormMain::CreateStatusBar() {
  status_bar_ = new PanelStatusBar(centralWidget());
  status_bar_->setObjectName("LMDStatusBarMain");
  status_bar_->setFont(ArialBold(kStatusFontPixels));
  for (const PanelRow& row : kPanels)
    status_bar_->AddPanel(row.width, row.bevel, QColor(row.fontColor), row.text);
  // Placed below the menu area in the central layout.
  centralWidget()->layout()->addWidget(status_bar_);
}

// The whole area, title bar and borders included: a window's position is its frame's.
void TFormMain::PlaceOnScreen() {
  resize(ClientRoom(this, area_));
  move(area_.topLeft());
  // Maximized after sizing, so the window covers the area even if the window system ignores the
  // state.
  setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormMain::LoadLibraries() {
  TTranslator* translator = module_.Translator();
  // An empty option means the library file in the program folder.
  translator->SetDllName(options_.languageLibrary.empty() ? InProgramFolder(kLanguageLibrary)
                                                          : options_.languageLibrary);
  translator->LoadLanguageLibrary();
  // The icon changes only when the library loads and has a readable icon; otherwise the program
  // keeps its own.
  if (branding_.Load(options_.brandingLibrary.empty() ? InProgramFolder(kBrandingLibrary)
                                                      : options_.brandingLibrary)) {
    const QIcon icon = branding_.Icon();
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
  }
}

void TFormMain::FillMenuTable() {
  for (int i = 0; i < kMenuCount; ++i) {
    QLabel* label = EntryLabel(i);
    label->setProperty(kTagProperty, i);
    SetTextColour(label, kEntryColour);
    // Tracking delivers MouseMove without a pressed button, so hovering moves the selection.
    label->setMouseTracking(true);
    label->installEventFilter(this);
  }
}

void TFormMain::StartAutoReconnect() {
  // A child of the window, deleted with it.
  reconnect_ = new AutoReconnect(module_, kConnectPort, this);
  reconnect_->SetAdapters(adapters_.get());
  reconnect_->SetOnOtherController([this] { OtherControllerFound(); });
  // Back on the same controller is a connect like any other: its state is kept as well.
  reconnect_->SetOnReconnected([this] { Connected(); });
  const bool on = settings_.GetIntData(kReconnectSetting) != 0;
  reconnect_->Policy().SetEnabled(on);
  QAction* entry = Action("ActionReconnect");
  // Checked before the toggled signal is connected, so the startup state is not saved again.
  entry->setChecked(on);
  connect(entry, &QAction::toggled, this, &TFormMain::SetReconnectAutomatically);
}

void TFormMain::CreateAdapterMenu() {
  QMenu* menu = findChild<QMenu*>("MenuComunicazione");
  // Entries go into the Comunicazione menu and follow the Connect action's enabled state.
  auto* entries = new AdapterMenu(*menu, *Action("ActionConnect"), *adapters_, *module_.Translator());
  entries->onConnectOn = [this](const std::string& device) { ConnectOn(device); };
}

// ------------------------------------------------------------------ lookups

QAction* TFormMain::Action(const char* name) const { return findChild<QAction*>(name); }

QLabel* TFormMain::Label(const char* name) const { return findChild<QLabel*>(name); }

QLabel* TFormMain::EntryLabel(int index) const {
  // Null for an index outside the table.
  return index >= 0 && index < kMenuCount ? Label(kMenuTable[index].label) : nullptr;
}

bool TFormMain::LibraryLoaded() const { return module_.QorConnection()->LibraryLoaded(); }

bool TFormMain::LinkOpen() const { return module_.LinkOpen(); }

int TFormMain::CurrentPort() const { return module_.LinkPort(); }

QString TFormMain::PortName(int port) { return QString::fromStdString(vzt::PortName(port)); }

QString TFormMain::ConnectionText(bool open) const {
  // While the link is being brought back, the reconnecting text replaces the not-connected one.
  if (!open && Reconnecting())
    return QString::fromStdU16String(module_.Translator()->GetString(Id(TextId::Reconnecting), 0));
  const SharedTexts& texts = module_.Texts();
  return QString::fromStdU16String(open ? texts.TextConnected : texts.TextNotConnected);
}

// ------------------------------------------------------------------ showing

void TFormMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous shows, such as restoring from the taskbar, skip FormShow; only shows the program
  // asks for reapply the texts.
  if (!event->spontaneous()) FormShow();
}

void TFormMain::FormShow() {
  // The saved language is applied at every show.
  module_.Translator()->SetLanguage(settings_.GetIntData(kLanguageSetting));
  toolkit_texts_.Apply(module_.Translator()->Language());
  ApplyInterfaceTexts(module_, *this, config_);
  for (const auto& [action, id] : {std::pair{"ActionPuntiRipristino", Id(TextId::RestorePointsCaption)},
                                   std::pair{"ActionConfronta", Id(TextId::CompareCaption)},
                                   std::pair{"ActionLavoro", Id(TextId::JobMenuEntry)}}) {
    const std::u16string text = module_.Translator()->GetString(id, 0);
    // An empty translation keeps the caption from kActions.
    if (!text.empty()) Action(action)->setText(QString::fromStdU16String(text));
  }
  // The texts redisplay every value; without a link the live ones are not available.
  if (config_ && !LinkOpen()) config_->ShowLiveValuesUnavailable();
  // Without the communication library panel 0 keeps its initial text.
  if (LibraryLoaded()) status_bar_->SetPanelText(0, ConnectionText(LinkOpen()));
  // Laid out after the texts, since widths depend on the translated captions.
  LayOutEntries();
  ShowJob();
  if (onTextsApplied) onTextsApplied();
}

// Who the work on the car is for, below the menu; nothing while there is no job.
void TFormMain::ShowJob() {
  QLabel* line = Label("LabelJob");
  const std::string summary = JobSummary(module_.Job());
  const std::u16string format = module_.Translator()->GetString(Id(TextId::JobLine), 0);
  // An empty format falls back to "%1", showing the summary alone; an empty summary gives an
  // empty, hidden line.
  line->setText(summary.empty() ? QString()
                                : (format.empty() ? QString("%1") : QString::fromStdU16String(format))
                                      .arg(QString::fromStdString(summary)));
  line->setToolTip(QString::fromStdString(module_.Job().notes));
  line->setVisible(!summary.empty());
  line->adjustSize();
  const int width = ClientRoom(this, area_).width();
  line->setMaximumWidth(width);
  // Centred in the window, and at 0 when the line is as wide as the window.
  line->move(std::max(0, (width - line->width()) / 2), line->y());
}

void TFormMain::LayOutEntries() {
  // Centred in the window as it is when it covers the area.
  const int width = ClientRoom(this, area_).width();
  QLabel* heading = Label("LabelMenu");
  heading->adjustSize();
  // The heading is centred on its own width.
  heading->move((width - heading->width()) / 2, heading->y());
  int widest = 0;
  for (int i = 0; i < kMenuCount; ++i) {
    EntryLabel(i)->adjustSize();
    widest = std::max(widest, EntryLabel(i)->width());
  }
  // All entries share one left edge so they line up: width 800 and widest entry 600 give left 100,
  // and the arrow goes to 50.
  const int left = (width - widest) / 2;
  for (int i = 0; i < kMenuCount; ++i) EntryLabel(i)->move(left, EntryLabel(i)->y());
  QLabel* arrow = Label("LabelFreccia");
  arrow->move(left - kArrowGap, arrow->y());
}

// ------------------------------------------------------------------ the menu

void TFormMain::Mark(int index) {
  // The marked entry is red and underlined; Unmark restores white without underline.
  QLabel* label = EntryLabel(index);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  SetTextColour(label, kMarkedColour);
}

void TFormMain::Unmark(int index) {
  QLabel* label = EntryLabel(index);
  QFont font = label->font();
  font.setUnderline(false);
  label->setFont(font);
  SetTextColour(label, kEntryColour);
}

void TFormMain::MoveArrowTo(int index) {
  QLabel* arrow = Label("LabelFreccia");
  arrow->move(arrow->x(), EntryLabel(index)->y());
}

bool TFormMain::EntryHidden(int index) const { return EntryLabel(index)->isHidden(); }

void TFormMain::SelectPrevious() {
  Unmark(selected_);
  // From entry 0 this wraps to the last entry. Hidden entries are skipped going up, but the loop
  // stops at index 0, which is taken without looking at its visibility.
  int index = (selected_ == 0 ? kMenuCount : selected_) - 1;
  while (index > 0 && EntryHidden(index)) --index;
  selected_ = index;
  Mark(selected_);
  MoveArrowTo(selected_);
}

void TFormMain::SelectNext() {
  // Hidden entries are skipped; running past the last entry wraps to 0. With 4 entries and entry 3
  // selected, index becomes 4 and the selection goes to 0.
  int index = selected_ + 1;
  while (index < kMenuCount && EntryHidden(index)) ++index;
  Unmark(selected_);
  selected_ = index < kMenuCount ? index : 0;
  Mark(selected_);
  MoveArrowTo(selected_);
}

void TFormMain::ExecuteEntry(int index) {
  // An out-of-range index does nothing.
  if (index < 0 || index >= kMenuCount) return;
  Action(kMenuTable[index].action)->trigger();
}

void TFormMain::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ExecuteEntry(selected_);
      // After the entry runs, the key still reaches the base class.
      break;  // and the key goes on
    case Qt::Key_Up:
      SelectPrevious();
      // Arrow keys are consumed here.
      return;
    case Qt::Key_Down:
      SelectNext();
      return;
    case Qt::Key_Q:
      // Alt+Q closes the window; Q alone goes on to the base class.
      if (event->modifiers() & Qt::AltModifier) {
        close();
        return;
      }
      break;
    default:
      break;
  }
  QMainWindow::keyPressEvent(event);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  auto* label = qobject_cast<QLabel*>(watched);
  // Only labels carrying the Tag are handled; every other object goes straight to the base class.
  if (!label || !label->property(kTagProperty).isValid()) return QMainWindow::eventFilter(watched, event);
  const int tag = label->property(kTagProperty).toInt();
  // Hovering remarks only when the entry changes.
  if (event->type() == QEvent::MouseMove && tag != selected_) {
    Unmark(selected_);
    MoveArrowTo(tag);
    selected_ = tag;
    Mark(selected_);
  } else if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Only a left button released inside the label runs the entry, so dragging off it before
    // releasing cancels.
    if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint()))
      ExecuteEntry(tag);
  }
  // The event is never consumed, so labels still get it.
  return QMainWindow::eventFilter(watched, event);
}

QMenu* TFormMain::PopupMenu() const { return config_ ? config_->PopupMenu() : nullptr; }

void TFormMain::contextMenuEvent(QContextMenuEvent* event) {
  // Without a configuration window there is no popup.
  if (QMenu* menu = PopupMenu()) menu->popup(event->globalPos());
}

// ------------------------------------------------------------------ link state and language

void TFormMain::LinkStateMessage(LParam state) {
  // Only states 0 (closed) and 1 (open) update the policy and the display; any other value only
  // repaints.
  if (state == 0 || state == 1) {
    const bool open = state == 1;
    if (open)
      reconnect_->Policy().LinkOpened(module_.IdentificationRecord());
    else
      reconnect_->Policy().LinkLost();
    ShowLinkState(open);
  }
  repaint();
}

// While a lost link is being brought back, Disconnect stays on to stop the tries and both
// windows say so (the configuration window has had the message first, so this text stays).
void TFormMain::ShowLinkState(bool open) {
  Action("ActionConnect")->setEnabled(!open);
  // Disconnect stays on while reconnecting so the user can stop the tries.
  Action("ActionDisconnect")->setEnabled(open || Reconnecting());
  status_bar_->SetPanelText(0, ConnectionText(open));
  status_bar_->SetPanelFontColor(0, open ? kConnectedColour : kNotConnectedColour);
  // The port panel is blank while the link is closed.
  status_bar_->SetPanelText(1, open ? "PORT: " + PortName(CurrentPort()) : QString());
  // The tooltip shows the controller, then the adapter when known, only while open.
  status_bar_->setToolTip(open ? ControllerToolTip() + AdapterToolTip() : QString());
  status_bar_->repaint();
  if (config_ && !open) config_->SetConnectionText(ConnectionText(false));
}

// The connected controller in words, its identification record in hex below.
QString TFormMain::ControllerToolTip() const {
  const auto& record = module_.IdentificationRecord();
  return QString::fromStdString(ControllerDescription(module_.Translator(), record) + "\n" +
                                IdentificationHex(record));
}

// The adapter below the controller, when the link is on one.
QString TFormMain::AdapterToolTip() const {
  const AdapterEntry* adapter = adapters_->Connected();
  // No adapter line when the link is not on a known adapter.
  if (!adapter) return {};
  const QString text = QString::fromStdU16String(module_.Translator()->GetString(Id(TextId::AdapterTip), 0));
  // The newline puts the adapter under the controller lines of the tooltip.
  return "\n" + text.arg(AdapterMenu::Details(*adapter));
}

bool TFormMain::Reconnecting() const { return reconnect_ && reconnect_->Policy().Reconnecting(); }

void TFormMain::SetReconnectAutomatically(bool on) {
  // The choice is saved at once.
  settings_.SetIntData(kReconnectSetting, on ? 1 : 0);
  settings_.SaveData();
  const bool wasReconnecting = Reconnecting();
  reconnect_->Policy().SetEnabled(on);
  // Switching off during a reconnect returns the display to plain not connected.
  if (wasReconnecting && !Reconnecting()) ShowLinkState(false);
  // Keeps the check in step when called directly; setting the same state emits no toggled, so this
  // does not recurse.
  Action("ActionReconnect")->setChecked(on);
}

// The user's own command takes over from the tries.
void TFormMain::StopRetriesForUser() {
  // Nothing changes unless tries are running.
  if (!Reconnecting()) return;
  reconnect_->Policy().StopRetries();
  ShowLinkState(false);
}

void TFormMain::OtherControllerFound() {
  ShowLinkState(false);
  // The policy tells this once per lost link, so the message appears once.
  ShowError(module_.Translator()->GetString(Id(TextId::OtherControllerPassedOver), 0));
}


void TFormMain::ToolButtonLingueClick(int languageIndex) {
  settings_.SetIntData(kLanguageSetting, languageIndex);
  settings_.SaveData();
  // FormShow reads the language just saved and reapplies every text.
  FormShow();
  const QString text = ConnectionText(LinkOpen());
  if (config_) config_->SetConnectionText(text);
  // Both the configuration window and the status bar get the connection text in the new language.
  status_bar_->SetPanelText(0, text);
}

// ------------------------------------------------------------------ commands

void TFormMain::ActionConfVettExecute() {
  if (!config_) return;
  TDataRefresher* refresher = module_.DataRefresher();
  // Live data runs only while the modal configuration window is open.
  refresher->SetEnabled(true);
  config_->Exec();
  refresher->SetEnabled(false);
}

void TFormMain::ActionSalvaFileExecute() { RunFileCommand(FileDialogKind::Save); }

void TFormMain::ActionCaricaFileExecute() { RunFileCommand(FileDialogKind::Open); }

void TFormMain::RunFileCommand(FileDialogKind kind) {
  const QString name = options_.askFileName(kind, this);
  // An empty name means the user cancelled; nothing else happens.
  if (name.isEmpty()) return;
  StopRetriesForUser();
  // Converted to the file system's encoding for the module.
  const std::string file = QFile::encodeName(name).toStdString();
  // The verified load pauses the live data itself.
  if (kind == FileDialogKind::Open && onLoadFile) {
    onLoadFile(file);
    return;
  }
  TDataRefresher* refresher = module_.DataRefresher();
  const bool wasEnabled = refresher->GetEnabled();
  // When pausing fails the command ends with live data left stopped.
  if (!module_.PauseRefresher()) return;  // the refresher stays stopped
  // A successful save is announced; a failed save and a load show nothing here.
  if (kind == FileDialogKind::Save && module_.Save(file))
    TellSaved(name);
  else if (kind != FileDialogKind::Save)
    module_.Load(file);
  // Live data returns to its state from before the command.
  refresher->SetEnabled(wasEnabled);
}

void TFormMain::ActionEsciExecute() { close(); }

void TFormMain::ActionGraficoExecute() {
  if (onShowChart) onShowChart(this);
}

void TFormMain::ActionPuntiRipristinoExecute() {
  if (onShowRestorePoints) onShowRestorePoints(this);
}

void TFormMain::ActionConfrontaExecute() {
  if (onCompareWithFile) onCompareWithFile(this);
}

void TFormMain::ActionLavoroExecute() {
  if (onShowJob) onShowJob(this);
}

// An empty device connects by the automatic search.
void TFormMain::ActionConnectExecute() { ConnectOn({}); }

void TFormMain::ConnectOn(const std::string& device) {
  StopRetriesForUser();
  adapters_->PrepareConnect(device);
  // The connect result becomes failure text, empty when there is none.
  const std::u16string failure = module_.ConnectFailureText(module_.Connect(kConnectPort, 0));
  // A link that opened is handled before any error message is shown.
  if (LinkOpen()) Connected();
  if (!failure.empty()) ShowError(failure);
}

// The adapter is known before the status bar names it: the link-state message came first.
void TFormMain::Connected() {
  // The connected adapter is noted before the tooltip names it.
  adapters_->NoteConnected();
  if (LinkOpen()) status_bar_->setToolTip(ControllerToolTip() + AdapterToolTip());
  if (onConnected) onConnected();
}

void TFormMain::ActionDisconnectExecute() {
  const bool wasReconnecting = Reconnecting();
  // The policy is stopped before the link is closed.
  reconnect_->Policy().Stop();
  if (wasReconnecting) ShowLinkState(false);
  // Closed only when open; while reconnecting with the link down, stopping the policy is all there
  // is to do.
  if (LinkOpen()) module_.QorConnection()->Link()->Close();
}

void TFormMain::ActionAboutExecute() {
  // The branding picture is null when there is no library, and the box then shows none.
  TAboutBox box(this, branding_.Picture(), options_.screen);
  box.SetProductName(windowTitle());
  box.SetVersionLine(QString::fromStdU16String(module_.Translator()->GetString(Id(TextId::VersionWord), 0)),
                     QString::fromStdString(VersionInfo::ProgramFileVersion()));
  box.SetNotice(QString::fromStdU16String(module_.Translator()->GetString(Id(TextId::AboutNotice), 0)));
  box.exec();
}

// A save is otherwise silent: the wait window flashes by too fast to read.
void TFormMain::TellSaved(const QString& file) {
  const QString text = QString::fromStdU16String(module_.Translator()->GetString(Id(TextId::SavedIn), 0));
  // The saved file's path is shown with the platform's separators.
  host_.ShowMessageBox(MessageOwner::MainWindow, text.arg(QDir::toNativeSeparators(file)).toStdU16String(),
                       windowTitle().toStdU16String(), MessageIcon::Information);
}

void TFormMain::ShowError(const std::u16string& text) {
  host_.ShowMessageBox(MessageOwner::MainWindow, text, windowTitle().toStdU16String(), MessageIcon::Error);
}

void TFormMain::closeEvent(QCloseEvent* event) {
  // Closing stops the tries and frees the branding library before the window goes.
  reconnect_->Policy().Stop();
  branding_.Free();
  QMainWindow::closeEvent(event);
}

}  // namespace vzt
