#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "datamodule/AdapterList.h"

class QAction;
class QMenu;

namespace vzt {

class LinkAdapters;
class TTranslator;

// The USB serial adapters in the communication menu, below the automatic search (the
// connect action): an entry per adapter plugged in, by its product name and its device,
// listed afresh each time the menu opens and enabled while the connect action is. A library
// that cannot list adapters leaves only the automatic search.
class AdapterMenu : public QObject {
  Q_OBJECT

 public:
  AdapterMenu(QMenu& menu, QAction& connectAction, LinkAdapters& adapters, TTranslator& translator);

  // Called with the device of the entry the user picked.
  std::function<void(const std::string& device)> onConnectOn;

  // Lists the adapters again into the menu.
  void Refresh();
  const std::vector<QAction*>& Entries() const { return entries_; }

  // "FT232R USB UART (/dev/ttyUSB0)", the device alone without a product name.
  static QString Caption(const AdapterEntry& adapter);
  // The product, the device and the by-id name, those that are known.
  static QString Details(const AdapterEntry& adapter);

 private:
  QString Text(int id) const;
  void Clear();
  QAction* AddEntry(const QString& text);

  QMenu& menu_;
  QAction& connect_;
  LinkAdapters& adapters_;
  TTranslator& translator_;
  std::vector<QAction*> entries_;
};

}  // namespace vzt
