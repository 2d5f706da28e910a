/*
 * Reports a verified load in a message box owned by the main window: a warning with the error when
 * no comparison could be made, information when every value was taken, and otherwise a warning
 * that counts the parameters not taken and lists them.
 */
#include "gui/restorepoints/LoadCheck.h"

#include <QString>

#include "gui/restorepoints/DifferencesTable.h"
#include "datamodule/Host.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// Each line starts with a newline. Caption Speed, key spd, a 10, b 12 and unit rpm give "\nSpeed
// (spd): 10 rpm → 12 rpm"; a unit, when present, follows both values.
QString DifferenceLines(const std::vector<ParameterDifference>& differences) {
  QString lines;
  for (const auto& d : differences) {
    const QString unit = d.unit.empty() ? QString() : " " + QString::fromStdString(d.unit);
    lines += "\n" + QString::fromStdU16String(d.caption) + " (" + QString::fromStdString(d.key) +
             "): " + QString::fromStdString(d.a) + unit + " → " + QString::fromStdString(d.b) + unit;
  }
  return lines;
}

}  // namespace

void ShowLoadCheck(Host& host, TTranslator* translator, const LoadVerification& verification) {
  const QString caption = InterfaceText(translator, Id(TextId::LoadCheckCaption), "Load check");
  QString text;
  // Both failure cases keep Warning; only a load that took every value switches to Information.
  MessageIcon icon = MessageIcon::Warning;
  if (!verification.compared) {
    text = InterfaceText(translator, Id(TextId::LoadNotVerifiedWindow), "The load could not be verified: %1")
               .arg(QString::fromStdString(verification.error));
  } else if (verification.Took()) {
    text = InterfaceText(translator, Id(TextId::LoadTook), "The controller holds every value of the file.");
    icon = MessageIcon::Information;
  } else {
    text = InterfaceText(translator, Id(TextId::LoadNotTaken), "Parameters the controller did not take: %1")
               .arg(verification.differences.size()) +
           DifferenceLines(verification.differences);
  }
  host.ShowMessageBox(MessageOwner::MainWindow, text.toStdU16String(), caption.toStdU16String(), icon);
}

}  // namespace vzt
