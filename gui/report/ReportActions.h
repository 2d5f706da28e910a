#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "restorepoints/RestorePointStore.h"

class QAction;
class QMenu;
class QPrinter;
class QWidget;

namespace vzt {

class Host;
class ReportDocument;
class TSerialDataModule;

// The File menu's Report... and Print...: the service report of the controller as the data
// module holds it, saved as a PDF or sent to a printer, drawn by the same renderer as the
// command-line tool's.
class ReportActions : public QObject {
  Q_OBJECT

 public:
  // `recordingPath` names this session's recording, empty when there is none.
  ReportActions(TSerialDataModule& module, Host& host, RestorePointStore store,
                std::function<QString()> recordingPath, QWidget* window);

  // Puts both entries into the menu before `before` (at its end without it).
  void AddTo(QMenu* menu, QAction* before);
  // The entries' texts in the interface language.
  void ApplyTexts();

  void SaveReport();
  void PrintReport();

  QAction* ReportAction() const { return report_; }
  QAction* PrintAction() const { return print_; }

  // The dialogs; replaced in tests. askFile returns the chosen file, empty when cancelled;
  // askPrinter sets the printer up and returns false when cancelled.
  std::function<QString(QWidget* parent, const QString& caption, const QString& filter)> askFile;
  std::function<bool(QPrinter& printer, QWidget* parent)> askPrinter;

 private:
  ReportDocument Document() const;
  QString Text(int id, const char* fallback) const;
  void ShowError(const QString& text) const;

  TSerialDataModule& module_;
  Host& host_;
  RestorePointStore store_;
  std::function<QString()> recording_path_;
  QWidget* window_;
  QAction* report_;
  QAction* print_;
};

// Paints each page of the document on the printer: drawn by cairo at the printer's
// resolution (at most 300 dpi) and scaled to the paper. False when the printer refused.
bool PrintDocument(const ReportDocument& document, QPrinter& printer);

}  // namespace vzt
