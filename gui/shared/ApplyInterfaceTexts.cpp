/*
 * Writes the current language's captions into the main window by object name, then has the data
 * module and the configuration window take up the same language. Each table row pairs a text id
 * with an object name, and SetCaption looks for a target of that name: first the window itself,
 * then a label, a menu and an action. The module's shared texts are loaded before the
 * configuration window writes its texts, and the controls are refreshed last.
 */
#include "gui/shared/ApplyInterfaceTexts.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "gui/config/ConfigWindow.h"
#include "gui/main/FormMain.h"
#include "components/translator/Translator.h"
#include "datamodule/SerialDataModule.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// Which text goes where in the main window, in the order they are written.
struct TextRow {
  int id;
  const char* target;
};
// "FormMain" matches the window's own object name, so that row sets the title bar and not a child.
constexpr TextRow kMainWindowTexts[] = {
    {Id(TextId::MainWindowCaption), "FormMain"},           // the window's caption
    {Id(TextId::MainMenu), "LabelMenu"},          //
    {Id(TextId::VehicleConfiguration), "LabelConfVettura"},   //
    {Id(TextId::LoadNewConfiguration), "LabelLoadFile"},      //
    {Id(TextId::SaveCurrentConfiguration), "LabelDownLoadFile"},  //
    {Id(TextId::ExitEntry), "LabelUscita"},
};
// The menu bar: the entries under the menus show their actions' captions.
constexpr TextRow kMainMenuTexts[] = {
    {Id(TextId::FileMenu), "MenuFile"},          {Id(TextId::ExitAction), "ActionEsci"},       {Id(TextId::CommunicationMenu), "MenuComunicazione"},
    {Id(TextId::Connect), "ActionConnect"},     {Id(TextId::Disconnect), "ActionDisconnect"}, {Id(TextId::HelpMenu), "MenuAiuto"},
    {Id(TextId::About), "ActionAbout"},        {Id(TextId::ReconnectAutomatically), "ActionReconnect"},  {Id(TextId::ChartTitle), "ActionGrafico"},
    {Id(TextId::ChartTitle), "MenuGrafico"},
};

// The first kind that matches takes the text: a label and a menu sharing a name would leave the
// menu unchanged. A name that matches nothing is passed over without notice.
void SetCaption(TFormMain& window, const char* target, const QString& text) {
  if (window.objectName() == target) {
    window.setWindowTitle(text);
  } else if (auto* label = window.findChild<QLabel*>(target)) {
    label->setText(text);
  } else if (auto* menu = window.findChild<QMenu*>(target)) {
    menu->setTitle(text);
  } else if (auto* action = window.findChild<QAction*>(target)) {
    action->setText(text);
  }
}

// N is deduced from the array, so each table is passed whole and its length is never written out.
template <std::size_t N>
void ApplyRows(TTranslator& translator, TFormMain& window, const TextRow (&rows)[N]) {
  for (const TextRow& row : rows)
    SetCaption(window, row.target, QString::fromStdU16String(translator.GetString(row.id, 0)));
}

}  // namespace

void ApplyInterfaceTexts(TSerialDataModule& module, TFormMain& mainWindow, ConfigWindow* configWindow) {
  // The translator is used without a check, so one must already be set on the module.
  TTranslator& translator = *module.Translator();
  ApplyRows(translator, mainWindow, kMainWindowTexts);
  ApplyRows(translator, mainWindow, kMainMenuTexts);
  module.LoadSharedTexts();
  // The configuration window is optional and is skipped while it does not exist.
  if (configWindow) configWindow->ApplyTexts(translator);
  module.RefreshControls();
}

}  // namespace vzt
