/*
 * Keeps a group of per-adapter entries in a menu, directly below the connect action. The group is
 * rebuilt from the list that LinkAdapters gives each time the menu is about to show. Each entry
 * passes its adapter's device to onConnectOn when chosen.
 */
#include "gui/main/AdapterMenu.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

#include "gui/main/LinkAdapters.h"
#include "components/translator/Translator.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {


}  // namespace

AdapterMenu::AdapterMenu(QMenu& menu, QAction& connectAction, LinkAdapters& adapters, TTranslator& translator)
    : QObject(&menu), menu_(menu), connect_(connectAction), adapters_(adapters), translator_(translator) {
  connect(&menu_, &QMenu::aboutToShow, this, &AdapterMenu::Refresh);
}

// Only the device when there is no product name, otherwise "product (device)".
QString AdapterMenu::Caption(const AdapterEntry& adapter) {
  const QString device = QString::fromStdString(adapter.device);
  if (adapter.product.empty()) return device;
  return QString::fromStdString(adapter.product) + " (" + device + ")";
}

// The non-empty product, device and by-id texts, in that order, joined with ", ".
QString AdapterMenu::Details(const AdapterEntry& adapter) {
  QStringList parts;
  for (const std::string* field : {&adapter.product, &adapter.device, &adapter.by_id})
    if (!field->empty()) parts << QString::fromStdString(*field);
  return parts.join(", ");
}

QString AdapterMenu::Text(int id) const { return QString::fromStdU16String(translator_.GetString(id, 0)); }

void AdapterMenu::Refresh() {
  Clear();
  const auto adapters = adapters_.List();
  // When no list is available, no entries are shown; an empty list gives one disabled note
  // instead.
  if (!adapters) return;
  if (adapters->empty()) {
    AddEntry(Text(Id(TextId::NoAdapterPlugged)))->setEnabled(false);
    return;
  }
  for (const AdapterEntry& adapter : *adapters) {
    QAction* entry = AddEntry(Text(Id(TextId::ConnectOnAdapter)).arg(Caption(adapter)));
    // The entries take the connect action's enabled state at the moment the menu opens.
    entry->setEnabled(connect_.isEnabled());
    // The device is captured by value, so each entry keeps its own.
    const std::string device = adapter.device;
    connect(entry, &QAction::triggered, this, [this, device] {
      if (onConnectOn) onConnectOn(device);
    });
  }
}

void AdapterMenu::Clear() {
  for (QAction* entry : entries_) {
    menu_.removeAction(entry);
    entry->deleteLater();
  }
  entries_.clear();
}

// Right below the automatic search, in the order they are listed.
QAction* AdapterMenu::AddEntry(const QString& text) {
  const QList<QAction*> actions = menu_.actions();
  // The insertion point is after the connect action and the entries already added: with the action
  // at index 3 and two entries in place, the new one goes in at 6. Past the end, before is null
  // and the entry is appended.
  const qsizetype at = actions.indexOf(&connect_) + 1 + static_cast<qsizetype>(entries_.size());
  QAction* before = at < actions.size() ? actions[at] : nullptr;
  auto* entry = new QAction(text, this);
  entry->setObjectName(QString("MenuAdapter%1").arg(entries_.size()));
  menu_.insertAction(before, entry);
  entries_.push_back(entry);
  return entry;
}

}  // namespace vzt
