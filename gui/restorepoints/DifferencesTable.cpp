/*
 * Fills a five-column read-only table from a list of parameter differences, and keeps that list
 * with the two side headings for the clipboard text and the ticked names. Show replaces all
 * content on each call; an empty list gives one row with the no-differences text. Also holds
 * helpers used by the restore-points windows: interface texts with a fallback, a restore point's
 * time in local time, and headings in the table's font.
 */
#include "gui/restorepoints/DifferencesTable.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>

#include "components/translator/Translator.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

}  // namespace

// A null translator, or an empty text from it, gives the UTF-8 fallback; callers passing "" as
// fallback then get an empty text.
QString InterfaceText(TTranslator* translator, int id, const char* fallback) {
  const std::u16string text = translator ? translator->GetString(id, 0) : std::u16string();
  return text.empty() ? QString::fromUtf8(fallback) : QString::fromStdU16String(text);
}

QString LocalTimeText(const std::string& utc) {
  // A time that does not parse as ISO with milliseconds is shown as stored, not dropped.
  const QDateTime time = QDateTime::fromString(QString::fromStdString(utc), Qt::ISODateWithMs);
  return time.isValid() ? time.toLocalTime().toString("yyyy-MM-dd HH:mm:ss") : QString::fromStdString(utc);
}

void ShowHeadingsInTableFont(QTableWidget& table) {
  // Columns without a header item are skipped, so this only has an effect after the header labels
  // are set.
  for (int column = 0; column < table.columnCount(); ++column)
    if (QTableWidgetItem* heading = table.horizontalHeaderItem(column)) heading->setFont(table.font());
}

DifferencesTable::DifferencesTable(QWidget* parent) : QTableWidget(0, 5, parent) {
  setObjectName("DifferencesTable");
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  verticalHeader()->hide();
  // Each column as wide as its widest text, in whatever font the window has; the last
  // takes what room is left.
  horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  horizontalHeader()->setStretchLastSection(true);
}

void DifferencesTable::Show(const std::vector<ParameterDifference>& differences,
                            TTranslator* translator, const QString& headingA,
                            const QString& headingB) {
  // The list and headings are copied so that Ticked and Text follow what is shown.
  differences_ = differences;
  heading_a_ = headingA;
  heading_b_ = headingB;
  setHorizontalHeaderLabels({InterfaceText(translator, Id(TextId::ColumnParameter), "Parameter"),
                             InterfaceText(translator, Id(TextId::ColumnFileKey), "File key"), headingA,
                             headingB, InterfaceText(translator, Id(TextId::ColumnUnit), "Unit")});
  ShowHeadingsInTableFont(*this);
  // Deletes the old cell items; the header items set just above stay.
  clearContents();
  setRowCount(static_cast<int>(differences.size()));
  for (int row = 0; row < rowCount(); ++row) {
    const ParameterDifference& d = differences[static_cast<std::size_t>(row)];
    const QString cells[] = {QString::fromStdU16String(d.caption), QString::fromStdString(d.key),
                             QString::fromStdString(d.a), QString::fromStdString(d.b),
                             QString::fromStdString(d.unit)};
    // The five cells match the five columns created in the constructor.
    for (int column = 0; column < 5; ++column)
      setItem(row, column, new QTableWidgetItem(cells[column]));
    // Ticks go only into column 0 of real rows.
    if (tickable_) item(row, 0)->setCheckState(Qt::Checked);
  }
  // The message row is outside differences_, so Ticked and Text never see it.
  if (differences.empty()) {
    setRowCount(1);
    setItem(0, 0, new QTableWidgetItem(InterfaceText(translator, Id(TextId::NoDifferences), "No differences.")));
  }
  resizeColumnsToContents();
}

// Row i is matched to element i of differences_, which holds because Show fills row i from element
// i.
std::vector<std::string> DifferencesTable::Ticked() const {
  std::vector<std::string> names;
  for (std::size_t row = 0; row < differences_.size(); ++row) {
    const QTableWidgetItem* cell = item(static_cast<int>(row), 0);
    if (cell && cell->checkState() == Qt::Checked) names.push_back(differences_[row].name);
  }
  return names;
}

QString DifferencesTable::Text() const {
  return QString::fromStdString(
      DifferencesAsText(differences_, heading_a_.toStdString(), heading_b_.toStdString()));
}

// The clipboard gets the kept list through DifferencesAsText, not the cell texts, so ticks and
// column widths do not change it.
void DifferencesTable::CopyAsText() const { QApplication::clipboard()->setText(Text()); }

void DifferencesTable::keyPressEvent(QKeyEvent* event) {
  // The platform's copy shortcut copies the whole table rather than the selected cells; other keys
  // keep the default handling.
  if (event->matches(QKeySequence::Copy)) {
    CopyAsText();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

}  // namespace vzt
