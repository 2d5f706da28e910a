/*
 * Lists restore points in one table and shows, for the selected point, the differences between the
 * values held now and that point's file in a tickable DifferencesTable below it. The list follows
 * the link: a timer compares the identification of the controller now connected with the one the
 * list was filled for, and refills it on a change. While connected, only that controller's points
 * are listed; otherwise every point is. Restore loads the selected point's file through the
 * window's own VerifiedLoadRunner, limited to the ticked parameters when some are unticked. It
 * asks the user first, then refills the list.
 */
#include "gui/restorepoints/RestorePointsWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/restorepoints/DifferencesTable.h"
#include "datamodule/Host.h"
#include "datamodule/SerialDataModule.h"
#include "platform/widgets/WidgetScaler.h"
#include "restorepoints/RestorePointKeeper.h"
#include "languages/TextIds.h"
#include "job/JobFields.h"
#include "datamodule/ParameterWords.h"

namespace vzt {

namespace {

// kColumnCount stays last, so it equals the number of columns.
enum Column { kColumnTime, kColumnReason, kColumnController, kColumnJob, kColumnDiffering, kColumnCount };

constexpr int kLinkWatchMs = 500;

// The reason's text id is an offset from ReasonConnect, so the text ids must follow the order of
// RestoreReason.
int ReasonTextId(RestoreReason reason) { return Id(TextId::ReasonConnect) + static_cast<int>(reason); }

// Kind, identification pair and serial as the main window says them; the hex of an entry
// that is not hex (edited by hand) as it is.
QString ControllerText(TTranslator* t, const std::string& hex) {
  std::vector<unsigned char> record;
  // Each pair of characters is parsed as one hex byte, so "0A1F" gives bytes 10 and 31. An odd or
  // empty string, or any pair that fails to parse, sets ok to false and the hex is shown as it is.
  bool ok = hex.size() % 2 == 0 && !hex.empty();
  for (std::size_t i = 0; ok && i < hex.size(); i += 2) {
    const int byte = QString::fromStdString(hex.substr(i, 2)).toInt(&ok, 16);
    record.push_back(static_cast<unsigned char>(byte));
  }
  return QString::fromStdString(ok ? ControllerDescription(t, record) : hex);
}

// Every field that is set, notes included, a line each.
QString JobToolTip(TTranslator* t, const JobDetails& job) {
  QStringList lines;
  // Each field's text id is JobCustomer plus the field's value, with an empty fallback, so the
  // field labels must follow the same order as JobField.
  for (JobField field : kJobFields)
    if (const std::string& text = FieldText(job, field); !text.empty())
      lines << InterfaceText(t, Id(TextId::JobCustomer) + static_cast<int>(field), "") + ": " + QString::fromStdString(text);
  return lines.join('\n');
}

std::vector<ParameterDifference> DifferencesFromNow(TSerialDataModule& module, const RestorePoint& point,
                                                    bool* readable) {
  std::string error;
  // An unreadable file sets readable to false and gives no differences, so callers can show "?"
  // rather than zero.
  auto file = ConfigurationFile::Open(point.file, error);
  *readable = file != nullptr;
  if (!file) return {};
  TCustomIniFile& ini = file->Ini();
  // The lambda uses ini, which lives only in this call; the differences are computed before file
  // is destroyed.
  return vzt::Differences(module, HeldValue, [&ini](TQorNumber& item) { return FileValue(item, ini); });
}

}  // namespace

RestorePointsWindow::RestorePointsWindow(TSerialDataModule& module, Host& host,
                                         RestorePointKeeper& keeper, QWidget* parent)
    : QDialog(parent), module_(module), host_(host), keeper_(keeper), runner_(module, host, keeper) {
  setObjectName("RestorePointsWindow");
  TTranslator* t = module_.Translator();
  setWindowTitle(InterfaceText(t, Id(TextId::RestorePointsCaption), "Restore points…").remove(QChar(0x2026)));
  list_ = new QTableWidget(0, kColumnCount, this);
  list_->setObjectName("RestorePointList");
  list_->setHorizontalHeaderLabels({InterfaceText(t, Id(TextId::ColumnTime), "Time"), InterfaceText(t, Id(TextId::ColumnReason), "Reason"),
                                    InterfaceText(t, Id(TextId::ControllerColumn), "Controller"), InterfaceText(t, Id(TextId::JobColumn), "Job"),
                                    InterfaceText(t, Id(TextId::ColumnDiffering), "Parameters differing")});
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // SelectedIndex reads only the first selected row, and single selection keeps that the only one.
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->horizontalHeader()->setStretchLastSection(true);
  differences_ = new DifferencesTable(this);
  // Ticks let Restore load just some of the parameters.
  differences_->SetTickable(true);
  restore_ = new QPushButton(InterfaceText(t, Id(TextId::RestoreButton), "Restore"), this);
  restore_->setObjectName("RestoreButton");
  auto* copy = new QPushButton(InterfaceText(t, Id(TextId::CopyButton), "Copy"), this);
  copy->setObjectName("CopyButton");
  auto* close = new QPushButton(InterfaceText(t, Id(TextId::CloseButton), "Close"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(restore_);
  buttons->addWidget(copy);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 2);
  layout->addWidget(differences_, 3);
  layout->addLayout(buttons);
  connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { ShowSelected(); });
  connect(restore_, &QPushButton::clicked, this, [this] { Restore(); });
  connect(copy, &QPushButton::clicked, this, [this] { differences_->CopyAsText(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  ScaleLaidOutWindow(this, QSize(760, 520));
  // The list follows a connect, a disconnect or a change of controller while the window is open.
  connect(&link_watch_, &QTimer::timeout, this, [this] { FollowLink(); });
  link_watch_.start(kLinkWatchMs);
  Refill();
}

// Empty when not connected; otherwise the hex of the identification record, which is what List
// filters on.
std::string RestorePointsWindow::LinkState() const {
  return ControllerConnected(module_) ? IdentificationHex(module_.IdentificationRecord()) : std::string();
}

void RestorePointsWindow::FollowLink() {
  // Refills only on a change, so the selection and the ticks survive the timer while the link
  // stays the same.
  if (LinkState() != filled_for_) Refill();
}

void RestorePointsWindow::Refill() {
  const RestorePointStore& store = keeper_.Store();
  filled_for_ = LinkState();
  // An empty filled_for_ means no link, so every point is listed.
  points_ = filled_for_.empty() ? store.ListAll() : store.List(filled_for_);
  TTranslator* t = module_.Translator();
  list_->clearContents();
  list_->setRowCount(static_cast<int>(points_.size()));
  for (int row = 0; row < list_->rowCount(); ++row) {
    const RestorePoint& p = points_[static_cast<std::size_t>(row)];
    bool readable = false;
    // Each row opens its point's file to count the differences, so a refill reads one file per
    // point.
    const auto differing = DifferencesFromNow(module_, p, &readable).size();
    const QString cells[] = {LocalTimeText(p.time), InterfaceText(t, ReasonTextId(p.reason), ""),
                             ControllerText(t, p.identification), QString::fromStdString(JobSummary(p.job)),
                             readable ? QString::number(differing) : QString("?")};
    for (int column = 0; column < kColumnCount; ++column)
      list_->setItem(row, column, new QTableWidgetItem(cells[column]));
    // The controller cell's tooltip shows the raw hex identification, even when the cell shows a
    // description.
    list_->item(row, kColumnController)->setToolTip(QString::fromStdString(p.identification));
    list_->item(row, kColumnJob)->setToolTip(JobToolTip(t, p.job));
  }
  // With no points there is one message row; points_ stays empty, so SelectedIndex never returns
  // it.
  if (points_.empty()) {
    list_->setRowCount(1);
    list_->setItem(0, 0, new QTableWidgetItem(InterfaceText(t, Id(TextId::NoRestorePoint), "No restore points yet.")));
  }
  ShowHeadingsInTableFont(*list_);
  list_->resizeColumnsToContents();
  // Disabled here; ShowSelected decides again once a row is selected.
  restore_->setEnabled(false);
  if (!points_.empty()) list_->selectRow(0);
}

int RestorePointsWindow::SelectedIndex() const {
  const auto rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  const int row = rows.first().row();
  // A row beyond points_, such as the message row, counts as no selection.
  return row < static_cast<int>(points_.size()) ? row : -1;
}

void RestorePointsWindow::ShowSelected() {
  const int index = SelectedIndex();
  // Restore needs a selected point and a connected controller; Restore checks both again.
  restore_->setEnabled(index >= 0 && ControllerConnected(module_));
  if (index < 0) return;
  bool readable = false;
  TTranslator* t = module_.Translator();
  // Side A is the values held now and side B the point's file, under the headings passed here.
  differences_->Show(DifferencesFromNow(module_, points_[static_cast<std::size_t>(index)], &readable), t,
                     InterfaceText(t, Id(TextId::ControllerNow), "Controller now"), InterfaceText(t, Id(TextId::FileButton), "File"));
}

void RestorePointsWindow::Restore() {
  const int index = SelectedIndex();
  if (index < 0 || !ControllerConnected(module_)) return;
  // Copied, because the Refill at the end replaces points_.
  const RestorePoint point = points_[static_cast<std::size_t>(index)];
  TTranslator* t = module_.Translator();
  VerifiedLoadRequest request;
  request.file = point.file;
  request.before = RestoreReason::BeforeRestore;
  // The point's identification goes into belongsTo, and before gives the reason for the point the
  // load takes first.
  request.belongsTo = point.identification;
  const std::vector<std::string> ticked = differences_->Ticked();
  const std::size_t shown = differences_->Shown().size();
  QString question = InterfaceText(t, Id(TextId::ConfirmRestore), "Load this configuration into the controller?");
  // Some unticked: only the ticked names are loaded, and with 3 of 5 ticked the question reads
  // "Restore the ticked parameters (3 of 5)…". All ticked, or no differences shown, loads the
  // whole file.
  if (ticked.size() < shown) {
    request.options.only.insert(ticked.begin(), ticked.end());
    question = InterfaceText(t, Id(TextId::ConfirmRestoreTicked), "Restore the ticked parameters (%1 of %2) into the controller?")
                   .arg(ticked.size())
                   .arg(shown);
  }
  // Nothing ticked out of a nonempty list returns without asking.
  if (ticked.empty() && shown > 0) return;
  const auto answer = host_.ShowMessageBox(MessageOwner::MainWindow, question.toStdU16String(),
                                           windowTitle().toStdU16String(), MessageIcon::Question, MessageButtons::YesNo);
  if (answer != MessageResult::Yes) return;
  runner_.Run(request, this);
  // Refills so that the differing counts and any new point show after the load.
  Refill();
}

}  // namespace vzt
