#pragma once

#include <QTableWidget>
#include <string>
#include <vector>

#include "restorepoints/ConfigurationCompare.h"

namespace vzt {

class TTranslator;

// The differences between two configurations: parameter caption, file key, value A, value B
// and unit, in the interface language. Ctrl+C (or CopyAsText) puts them on the clipboard as
// tab-separated text.
class DifferencesTable : public QTableWidget {
 public:
  explicit DifferencesTable(QWidget* parent = nullptr);

  void Show(const std::vector<ParameterDifference>& differences, TTranslator* translator,
            const QString& headingA, const QString& headingB);
  // A tick before each parameter, all ticked when shown: the restore-points window
  // restores the ticked ones.
  void SetTickable(bool tickable) { tickable_ = tickable; }
  // The component names of the ticked parameters, in table order.
  std::vector<std::string> Ticked() const;
  const std::vector<ParameterDifference>& Shown() const { return differences_; }
  // The table as the clipboard gets it.
  QString Text() const;
  void CopyAsText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::vector<ParameterDifference> differences_;
  QString heading_a_, heading_b_;
  bool tickable_ = false;
};

// A text of the language library, or `fallback` when it has none.
QString InterfaceText(TTranslator* translator, int id, const char* fallback);
// A restore point's time ("2026-12-12T17:13:00.123Z") as local time, to the second.
QString LocalTimeText(const std::string& utc);

// The header's painter does not follow the table's font; headings set to it do, so that they
// grow with the window's scale.
void ShowHeadingsInTableFont(QTableWidget& table);

}  // namespace vzt
