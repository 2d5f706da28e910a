// Every interface text in every language of the language library, read where the user sees
// it: each text id against the control, list, status panel, wait window or message that
// shows it, after the language has been picked from the popup menu.

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <fstream>
#include <map>
#include <set>
#include <utility>

#include "gui/AppFixture.h"
#include "gui/main/AboutBox.h"
#include "gui/main/FormAttesa.h"
#include "components/comm/QorConnection.h"
#include "components/controls/ChildLabel.h"
#include "components/controls/QorComboBox.h"
#include "components/controls/QorLabel.h"
#include "components/controls/ValueEditEx.h"
#include "fixtures/FakeLink.h"
#include "gui/wave/FormOndaCostruita.h"
#include "gui/resource/PageControl.h"
#include "gui/resource/TabSheet.h"
#include "platform/Library.h"
#include "platform/widgets/PanelStatusBar.h"

using namespace vzt;
using vzt::test::AppFixture;

namespace {

// Checks that each interface text of each language in the language library appears where the app
// shows it. kTexts lists every expected appearance as an id, a place, a target name and which part
// of the target to read; Check walks the rows of one place, compares what is shown with the
// library text for the row's id and records the row, and the test finally requires every row to
// have been visited. For each language it is picked from the popup menu, the main and
// configuration windows, shared texts and closed-link status are read, the wave dialog and about
// box are opened modally, and connect, erase, save and load events are replayed to capture their
// wait windows and message boxes. Then the link is opened and the open-link status is read. A
// separate TTranslator set to the same language supplies the expected texts.
enum class Where {
  MainWindow,
  ConfigWindow,
  WaveDialog,
  AboutBox,
  SharedText,
  StatusLinkClosed,  // panel 0 of the window's status bar
  StatusLinkOpen,
  WaitWindow,  // the wait window shown while connecting, saving or loading
  MessageBox,  // the message box of the named event
};

enum class Part {
  Caption,      // the control's own caption or text (a page: its tab)
  Label,        // the caption label of a bound control
  Entry,        // entry `index` of a menu
  List,         // the whole list of a combo box: `index` entries, ids from the row's id on
  Message,      // a wait window's message line, a message box's text
  Line,         // line `index` of a message box's text
  Completed,    // the word after the percentage on a wait window
  VersionWord,  // the word before the version number
};

// The same id may appear in several rows, one per place it is shown; index is read only for the
// Entry, Line and List parts, for all others it stays 0.
struct TextRow {
  int id;
  Where where;
  const char* target;
  Part part = Part::Caption;
  int index = 0;
};

// clang-format off
const TextRow kTexts[] = {
  {1,   Where::MainWindow, "FormMain"},
  {2,   Where::MainWindow, "LabelMenu"},
  {3,   Where::MainWindow, "LabelConfVettura"},
  {4,   Where::MainWindow, "LabelLoadFile"},
  {5,   Where::MainWindow, "LabelDownLoadFile"},
  {6,   Where::MainWindow, "LabelUscita"},
  {7,   Where::MainWindow, "MenuAiuto"},
  {8,   Where::MainWindow, "ActionAbout"},
  {8,   Where::MainWindow, "MenuAiuto", Part::Entry, 0},
  {11,  Where::MainWindow, "MenuFile"},
  {12,  Where::MainWindow, "MenuComunicazione"},
  {13,  Where::MainWindow, "ActionEsci"},
  {13,  Where::MainWindow, "MenuFile", Part::Entry, 3},  // after the job, restore points and compare
  {520, Where::MainWindow, "ActionLavoro"},
  {520, Where::MainWindow, "MenuFile", Part::Entry, 0},
  {400, Where::MainWindow, "ActionPuntiRipristino"},
  {401, Where::MainWindow, "ActionConfronta"},
  {14,  Where::MainWindow, "ActionConnect"},
  {14,  Where::MainWindow, "MenuComunicazione", Part::Entry, 0},
  {15,  Where::MainWindow, "ActionDisconnect"},
  {15,  Where::MainWindow, "MenuComunicazione", Part::Entry, 1},
  {153, Where::MainWindow, "ActionReconnect"},
  {153, Where::MainWindow, "MenuComunicazione", Part::Entry, 2},

  {3,   Where::ConfigWindow, "FormConfig"},
  {14,  Where::ConfigWindow, "PopupMenuConfig", Part::Entry, 0},
  {15,  Where::ConfigWindow, "PopupMenuConfig", Part::Entry, 1},
  {153, Where::ConfigWindow, "PopupMenuConfig", Part::Entry, 2},
  {22,  Where::ConfigWindow, "ButtonReset"},
  {23,  Where::ConfigWindow, "TabSheet1"},
  {24,  Where::ConfigWindow, "TabSheet2"},
  {25,  Where::ConfigWindow, "TabSheet3"},
  {26,  Where::ConfigWindow, "QorComboTipoAcc", Part::Label},
  {27,  Where::ConfigWindow, "QorComboTipoAcc", Part::List, 6},
  {33,  Where::ConfigWindow, "QorComboTipoSegnaleGiri", Part::Label},
  {34,  Where::ConfigWindow, "QorComboTipoSegnaleGiri", Part::List, 2},
  {36,  Where::ConfigWindow, "QorComboTipoCambio", Part::Label},
  {37,  Where::ConfigWindow, "QorComboTipoCambio", Part::List, 3},
  {40,  Where::ConfigWindow, "QorValEditTempCambio", Part::Label},
  {41,  Where::ConfigWindow, "QorValEditNGiriCambio", Part::Label},
  {42,  Where::ConfigWindow, "QORValueEditTempoDiCicchetto", Part::Label},
  {43,  Where::ConfigWindow, "QorValEditTempSovr", Part::Label},
  {44,  Where::ConfigWindow, "QorValEditRitardoSonda", Part::Label},
  {45,  Where::ConfigWindow, "QorComboCommutatore", Part::Label},
  {46,  Where::ConfigWindow, "QorComboCommutatore", Part::List, 2},
  {48,  Where::ConfigWindow, "QorComboTipoSensore", Part::Label},
  {49,  Where::ConfigWindow, "QorComboTipoSensore", Part::List, 3},
  {52,  Where::ConfigWindow, "QorComboTipoTPS", Part::Label},
  {53,  Where::ConfigWindow, "QorComboTipoTPS", Part::List, 6},
  {59,  Where::ConfigWindow, "QorComboTipoSonda", Part::Label},
  {60,  Where::ConfigWindow, "QorComboTipoSonda", Part::List, 6},
  {66,  Where::ConfigWindow, "QorComboTipoEmul", Part::Label},
  {67,  Where::ConfigWindow, "QorComboTipoEmul", Part::List, 3},
  {70,  Where::ConfigWindow, "QorLabelGiri", Part::Label},
  {71,  Where::ConfigWindow, "QorLabelTemperatura", Part::Label},
  {72,  Where::ConfigWindow, "QorLabelMinTPS", Part::Label},
  {73,  Where::ConfigWindow, "QorLabelMotore", Part::Label},
  {74,  Where::ConfigWindow, "QorLabelDefault", Part::Label},
  {75,  Where::ConfigWindow, "QorLabelLambda", Part::Label},
  {76,  Where::ConfigWindow, "QorLabelTPS", Part::Label},
  {77,  Where::ConfigWindow, "QorCheckBoxAff"},
  {78,  Where::ConfigWindow, "QorValEditPosAff", Part::Label},
  {79,  Where::ConfigWindow, "QorValEditTPSAff", Part::Label},
  {80,  Where::ConfigWindow, "ValueEditTempoAffondata", Part::Label},
  {81,  Where::ConfigWindow, "QorCheckBoxCutOff"},
  {82,  Where::ConfigWindow, "QorValEditGiriCutOff", Part::Label},
  {83,  Where::ConfigWindow, "QorValEditPosCutOff", Part::Label},
  {84,  Where::ConfigWindow, "QorCheckBoxDef"},
  {85,  Where::ConfigWindow, "QorValEditPosDef", Part::Label},
  {86,  Where::ConfigWindow, "QorValEditMaxPos", Part::Label},
  {87,  Where::ConfigWindow, "QorValEditMinPos", Part::Label},
  {88,  Where::ConfigWindow, "QorCheckBoxFuoriGiri"},
  {89,  Where::ConfigWindow, "QORValueEditExFuoriGiri", Part::Label},
  {90,  Where::ConfigWindow, "QorCheckBoxGuidaEco"},
  {91,  Where::ConfigWindow, "QorValEditIstMinTPS", Part::Label},
  {105, Where::ConfigWindow, "LabelGradi"},
  {106, Where::ConfigWindow, "LabelGiriCambio"},
  {106, Where::ConfigWindow, "LabelGiriCutOff"},
  {107, Where::ConfigWindow, "LabelTPSAff"},
  {108, Where::ConfigWindow, "LabelUnitTempoAffondata"},
  {108, Where::ConfigWindow, "LabelTempoSovr"},
  {108, Where::ConfigWindow, "LabelRitardoLetturaSonda"},

  {99,  Where::WaveDialog, "QorValEditNVolteAlto", Part::Label},
  {100, Where::WaveDialog, "QorValueEditNVolteBasso", Part::Label},
  {101, Where::WaveDialog, "QorValueEditNumeroOnde", Part::Label},
  {102, Where::WaveDialog, "LabelTempoTristate"},
  {455, Where::WaveDialog, "FormOndaCostruita"},

  {1,   Where::AboutBox, "AboutBox"},
  {1,   Where::AboutBox, "ProductName"},
  {150, Where::AboutBox, "Version", Part::VersionWord},
  {454, Where::AboutBox, "Copyright"},

  {9,   Where::SharedText, "TextConnected"},
  {10,  Where::SharedText, "TextNotConnected"},
  {16,  Where::SharedText, "TextConnectFailed1"},
  {17,  Where::SharedText, "TextConnectFailed2"},
  {18,  Where::SharedText, "TextWaitCaption"},
  {19,  Where::SharedText, "TextWaitLabel"},
  {20,  Where::SharedText, "TextCompleted"},
  {21,  Where::SharedText, "TextEraseConfirm"},
  {104, Where::SharedText, "TextWrongEcu"},

  {10,  Where::StatusLinkClosed, "FormMain"},
  {10,  Where::StatusLinkClosed, "FormConfig"},
  {9,   Where::StatusLinkOpen, "FormMain"},
  {9,   Where::StatusLinkOpen, "FormConfig"},

  {18,  Where::WaitWindow, "connecting"},
  {19,  Where::WaitWindow, "connecting", Part::Message},
  {20,  Where::WaitWindow, "connecting", Part::Completed},
  {95,  Where::WaitWindow, "saving"},
  {93,  Where::WaitWindow, "saving", Part::Message},
  {20,  Where::WaitWindow, "saving", Part::Completed},
  {94,  Where::WaitWindow, "loading"},
  {92,  Where::WaitWindow, "loading", Part::Message},
  {20,  Where::WaitWindow, "loading", Part::Completed},

  {16,  Where::MessageBox, "no answer", Part::Line, 0},
  {17,  Where::MessageBox, "no answer", Part::Line, 1},
  {104, Where::MessageBox, "other controller", Part::Message},
  {21,  Where::MessageBox, "erase", Part::Message},
  {96,  Where::MessageBox, "file not replaceable", Part::Message},
  {97,  Where::MessageBox, "file not replaceable"},
  {98,  Where::MessageBox, "file unreadable", Part::Line, 1},  // after the cause
  {97,  Where::MessageBox, "file unreadable"},
};
// clang-format on

std::ostream& operator<<(std::ostream& os, const TextRow& row) {
  // Both arrays are indexed by the enumerator's value, so their order has to follow the order of
  // Where and Part.
  static const char* const kWheres[] = {"main window",      "configuration window", "wave dialog",
                                        "about box",        "shared text",          "status, link closed",
                                        "status, link open", "wait window",          "message box"};
  static const char* const kParts[] = {"caption", "label", "entry",     "list of",
                                       "message", "line",  "completed", "version word"};
  os << "text " << row.id << ": " << kWheres[static_cast<int>(row.where)] << ' ' << row.target << ", "
     << kParts[static_cast<int>(row.part)];
  // The index is printed only for the parts that use it, matching the rows that set it.
  if (row.part == Part::Entry || row.part == Part::Line || row.part == Part::List) os << ' ' << row.index;
  return os;
}

// The placeholder names the target, so a failed comparison shows which name was not found.
QString Missing(const TextRow& row) { return QString("<nothing named %1>").arg(row.target); }

// A null menu gives an empty list and so the same placeholder as an index past the end; the index
// counts every action QMenu::actions returns, separators included.
QString EntryText(const QMenu* menu, int index) {
  const QList<QAction*> entries = menu ? menu->actions() : QList<QAction*>();
  return index < entries.size() ? entries[index]->text() : QString("<no entry %1>").arg(index);
}

// Only these three control kinds carry a bound caption label; any other control yields null and
// the row is reported as missing.
TChildLabel* CaptionLabel(Component* control) {
  if (auto* edit = dynamic_cast<TValueEditEx*>(control)) return edit->EditLabel();
  if (auto* combo = dynamic_cast<TQorComboBox*>(control)) return combo->ComboLabel();
  if (auto* live = dynamic_cast<TQorLabel*>(control)) return live->ChildLabel();
  return nullptr;
}

// The entries of a list, one a line.
QString ListText(const QComboBox& combo) {
  QStringList entries;
  // The same newline join as Expected uses for a List row, so both sides line up entry by entry.
  for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
  return entries.join('\n');
}

// What a control of a window made from a resource shows.
QString ControlText(const Component& window, const TextRow& row) {
  // A row naming the window itself reads its title before any child is looked up.
  if (const auto* self = dynamic_cast<const QWidget*>(&window); self && window.Name() == row.target)
    return self->windowTitle();
  Component* control = window.FindComponent(row.target);
  if (row.part == Part::Label) {
    const TChildLabel* label = CaptionLabel(control);
    return label ? label->text() : Missing(row);
  }
  // A combo box counts as a list only for a List row; for other parts it matches none of the
  // checks below and is reported as missing.
  if (auto* combo = dynamic_cast<QComboBox*>(control); combo && row.part == Part::List) return ListText(*combo);
  if (auto* page = dynamic_cast<TTabSheet*>(control))
    return page->PageControl() ? page->PageControl()->tabText(page->PageControl()->indexOf(page)) : Missing(row);
  if (auto* button = dynamic_cast<QAbstractButton*>(control)) return button->text();
  if (auto* label = dynamic_cast<QLabel*>(control)) return label->text();
  return Missing(row);
}

// What a wait window showed when it first showed its progress.
struct ShownWait {
  QString caption;
  QString message;
  QString percentageLine;
};

// Keeps what the first progress update showed; later updates still reach the base class but leave
// the record alone.
class RecordingWaitWindow : public TFormAttesa {
 public:
  explicit RecordingWaitWindow(ShownWait& shown) : TFormAttesa(800), shown_(shown) {}

 protected:
  // The base runs first, so the values read below are the ones after this update.
  void ShowProgress(int position, const std::u16string& percentageLine) override {
    TFormAttesa::ShowProgress(position, percentageLine);
    // std::exchange returns the previous flag, so only the first call gets past this line.
    if (std::exchange(recorded_, true)) return;
    // shown_ refers to the waits entry made for the event that created this window.
    shown_ = {windowTitle(), Label()->text(), LabelCompleted()->text()};
  }

 private:
  ShownWait& shown_;
  bool recorded_ = false;
};

class InterfaceTextsTest : public AppFixture {
 protected:
  // Each wait window is bound to waits[event] when it is made, so event must already name the
  // running event; Record sets it before acting. References to std::map elements stay valid while
  // other entries are added.
  void SetUp() override {
    AppFixture::SetUp();
    library.SetDllName(ProgramFolder() + "/Dizionario/Languages.dll");
    ASSERT_TRUE(library.LoadLanguageLibrary()) << library.LibraryProblem();
    host.makeWaitWindow = [this] { return std::make_unique<RecordingWaitWindow>(waits[event]); };
    ASSERT_TRUE(files.isValid());
  }

  // The language entry of the popup menu, as the user picks it.
  void ChooseLanguage(int language) {
    // The action named MenuLingua<n> is triggered as a click would, and ProcessEvents lets the
    // switch take effect before anything is read.
    form->PopupMenu()->findChild<QAction*>(QString("MenuLingua%1").arg(language))->trigger();
    ProcessEvents();
  }

  QString Expected(const TextRow& row) {
    // A List row expects index consecutive ids joined by newlines: {27, ConfigWindow,
    // QorComboTipoAcc, List, 6} expects ids 27 to 32, each of which must be non-empty.
    const int count = row.part == Part::List ? row.index : 1;
    QStringList texts;
    for (int id = row.id; id < row.id + count; ++id) {
      texts << QString::fromStdU16String(library.GetString(id, 0));
      EXPECT_FALSE(texts.back().isEmpty()) << "the library holds text " << id;
    }
    return texts.join('\n');
  }

  template <class Shown>
  void Check(Where where, Shown shown) {
    for (const TextRow& row : kTexts)
      if (row.where == where) {
        EXPECT_EQ(shown(row).toStdString(), Expected(row).toStdString()) << row;
        // Rows are kept by address, so two rows with equal contents still count separately toward
        // the final total.
        checked.insert(&row);
      }
  }

  // Lookup order: the window itself, then a menu (an entry for Entry rows, otherwise its title),
  // then a label, then a named action.
  QString MainWindowText(const TextRow& row) const {
    if (form->objectName() == row.target) return form->windowTitle();
    if (auto* menu = form->findChild<QMenu*>(row.target))
      return row.part == Part::Entry ? EntryText(menu, row.index) : menu->title();
    if (auto* label = form->findChild<QLabel*>(row.target)) return label->text();
    if (auto* action = form->Action(row.target)) return action->text();
    return Missing(row);
  }

  // Popup menu rows are read as menu entries; everything else goes through ControlText.
  QString ConfigWindowText(const TextRow& row) const {
    TFormConfig& window = config->Window();
    if (window.objectName() == row.target) return window.windowTitle();
    if (row.part == Part::Entry) return EntryText(window.findChild<QMenu*>(row.target), row.index);
    return ControlText(window, row);
  }

  static QString AboutBoxText(const TAboutBox& box, const TextRow& row) {
    const std::string target = row.target;
    if (target == "AboutBox") return box.windowTitle();
    if (target == "ProductName") return box.ProductName()->text();
    if (target == "Copyright") return box.Copyright()->text();
    const QString line = box.Version()->text();  // the word, two spaces, the version
    // The version line is the word, two spaces and the version, so cutting at the last double
    // space leaves the word.
    if (target == "Version") return line.left(line.lastIndexOf("  "));
    return Missing(row);
  }

  QString SharedText(const TextRow& row) const {
    const SharedTexts& texts = module->Texts();
    // Maps each target name to the field of the module's shared texts it stands for; an unknown
    // target is reported as missing.
    const std::map<std::string, const std::u16string*> fields = {
        {"TextConnected", &texts.TextConnected},           {"TextNotConnected", &texts.TextNotConnected},
        {"TextConnectFailed1", &texts.TextConnectFailed1}, {"TextConnectFailed2", &texts.TextConnectFailed2},
        {"TextWaitCaption", &texts.TextWaitCaption},       {"TextWaitLabel", &texts.TextWaitLabel},
        {"TextCompleted", &texts.TextCompleted},           {"TextEraseConfirm", &texts.TextEraseConfirm},
        {"TextWrongEcu", &texts.TextWrongEcu}};
    const auto field = fields.find(row.target);
    return field == fields.end() ? Missing(row) : QString::fromStdU16String(*field->second);
  }

  QString StatusText(const TextRow& row) const {
    const std::string target = row.target;
    // Panel 0 of each window's status bar is where the link state is shown.
    if (target == "FormMain") return form->StatusBar()->PanelText(0);
    if (target == "FormConfig") return config->Window().StatusBar()->PanelText(0);
    return Missing(row);
  }

  QString WaitText(const TextRow& row) {
    // operator[] inserts an empty record for an event that showed no wait window, so that case
    // fails as an empty string instead of a lookup error.
    const ShownWait& shown = waits[row.target];
    if (row.part == Part::Message) return shown.message;
    // The percentage line reads "<n>% " followed by the word, so section(' ', 1) keeps everything
    // from the second field on: "40% done" gives "done".
    if (row.part == Part::Completed) return shown.percentageLine.section(' ', 1);  // after "<n>% "
    return shown.caption;
  }

  QString BoxText(const TextRow& row) {
    const auto box = shownBoxes.find(row.target);
    if (box == shownBoxes.end()) return Missing(row);
    if (row.part == Part::Message) return box->second.text;
    // A line beyond the text's last one comes back empty from value().
    if (row.part == Part::Line) return box->second.text.split('\n').value(row.index);
    return box->second.caption;
  }

  // The wave dialog opens when the built-wave entry of the emulation list is picked.
  void CheckWaveDialog() {
    auto* emulation = config->Window().Control<TQorComboBox>("QorComboTipoEmul");
    ASSERT_NE(emulation, nullptr);
    const bool opened = InspectModal<TFormOndaCostruita>(
        [emulation] {
          emulation->setCurrentIndex(2);
          Q_EMIT emulation->activated(2);
        },
        [this](TFormOndaCostruita& dialog) {
          Check(Where::WaveDialog, [&dialog](const TextRow& row) { return ControlText(dialog, row); });
        });
    EXPECT_TRUE(opened);
  }

  void CheckAboutBox() {
    // The dialog opens through the About action, and its rows are read while it is modal.
    const bool opened = InspectModal<TAboutBox>([this] { form->Action("ActionAbout")->trigger(); },
                                                [this](TAboutBox& box) {
                                                  Check(Where::AboutBox, [&box](const TextRow& row) {
                                                    return AboutBoxText(box, row);
                                                  });
                                                });
    EXPECT_TRUE(opened);
  }

  // Runs `act` as the named event and keeps the first message box it showed.
  void Record(const char* name, const std::function<void()>& act) {
    event = name;
    // Clearing first makes front() the first box of this event; an event that shows no box leaves
    // no entry, and its rows then read as missing.
    boxes.clear();
    act();
    ProcessEvents();
    if (!boxes.empty()) shownBoxes[name] = boxes.front();
  }

  // The controller does not answer, then it is of another kind: each attempt unloads the link.
  void Connect(const char* name, bool answers, unsigned char kind) {
    // The link is reattached before every attempt because each attempt unloads it.
    link.identification_succeeds = answers;
    link.identification[0] = kind;
    module->QorConnection()->AttachLink(&link);
    Record(name, [this] { form->ActionConnectExecute(); });
  }

  void RecordEvents() {
    waits.clear();
    shownBoxes.clear();
    // The three connect attempts come first; afterwards the link is attached again, closed and
    // given back its first identification byte before the file events.
    Connect("connecting", true, 8);
    Connect("no answer", false, 8);
    Connect("other controller", true, 9);
    module->QorConnection()->AttachLink(&link);
    link.open = false;
    link.identification[0] = 8;
    // The button's own handler: the button is off while the link is closed.
    Record("erase", [this] { config->Window().ButtonResetClick(nullptr); });
    // The target is the temporary folder itself, a folder rather than a file.
    SaveAs("file not replaceable", files.path());  // a folder
    const QString saved = files.filePath("saved.vmx");
    SaveAs("saving", saved);
    LoadFrom("loading", saved);
    const QString junk = files.filePath("junk.vmx");
    std::ofstream(junk.toStdString()) << "not a configuration";
    LoadFrom("file unreadable", junk);
  }

  // Sets fileName and then runs the save action as the named event.
  void SaveAs(const char* name, const QString& file) {
    fileName = file;
    Record(name, [this] { form->ActionSalvaFileExecute(); });
  }

  // Sets fileName and then runs the load action as the named event.
  void LoadFrom(const char* name, const QString& file) {
    fileName = file;
    Record(name, [this] { form->ActionCaricaFileExecute(); });
  }

  // Kept apart from the app's own translator and set to the same language index, it gives the
  // texts each row is compared with.
  TTranslator library;  // the texts as the language library holds them
  test::FakeLink link;  // outlives the data module that uses it
  QTemporaryDir files;
  // Names the event now running; the wait window factory and Record key their results by it.
  std::string event;
  std::map<std::string, ShownWait> waits;
  std::map<std::string, test::RecordedBox> shownBoxes;
  // Filled by Check and compared with the size of kTexts at the end.
  std::set<const TextRow*> checked;
};

TEST_F(InterfaceTextsTest, EveryTextShowsWhereItsIdSaysInEveryLanguage) {
  Create();
  ShowMain();
  // At least two languages are required, so the switch between languages is tested as well.
  ASSERT_GT(library.LanguageCount(), 1);
  for (int language = 0; language < library.LanguageCount(); ++language) {
    SCOPED_TRACE(QString::fromStdU16String(library.GetLanguageName(language)).toStdString());
    // The expected side is set to the same index the popup menu picks next.
    library.SetLanguage(language);
    // Attached and closed before picking the language, so the closed-link status is what the
    // windows show first.
    module->QorConnection()->AttachLink(&link);
    link.open = false;
    ChooseLanguage(language);
    Check(Where::MainWindow, [this](const TextRow& row) { return MainWindowText(row); });
    Check(Where::ConfigWindow, [this](const TextRow& row) { return ConfigWindowText(row); });
    Check(Where::SharedText, [this](const TextRow& row) { return SharedText(row); });
    Check(Where::StatusLinkClosed, [this](const TextRow& row) { return StatusText(row); });
    CheckWaveDialog();
    CheckAboutBox();
    RecordEvents();
    Check(Where::WaitWindow, [this](const TextRow& row) { return WaitText(row); });
    Check(Where::MessageBox, [this](const TextRow& row) { return BoxText(row); });

    // With the link open the language is picked again, and only then is the open-link status read.
    link.open = true;
    ChooseLanguage(language);
    Check(Where::StatusLinkOpen, [this](const TextRow& row) { return StatusText(row); });
  }
  // This holds only if each place was checked and every row of kTexts belongs to one of them.
  EXPECT_EQ(checked.size(), std::size(kTexts)) << "every row is looked at";
}

}  // namespace
