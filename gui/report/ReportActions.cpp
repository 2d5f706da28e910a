/*
 * Ties the File menu's report and print entries to the report renderer. Both actions build the
 * document the same way in Document: the session's recording, if any, is read from the path the
 * caller supplies, then combined with the restore point store and the data module's state into a
 * ReportDocument. SaveReport writes it as a PDF, while PrintReport sets up an A4 full-page printer
 * and hands it to PrintDocument. The dialogs go through askFile and askPrinter, and failures are
 * shown in the host's message box.
 */
#include "gui/report/ReportActions.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

#include "components/translator/Translator.h"
#include "datamodule/Host.h"
#include "datamodule/SerialDataModule.h"
#include "recorder/CsvRecordingReader.h"
#include "report/ReportCollector.h"
#include "report/ReportDocument.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// More would only make the page images larger, not the print sharper.
constexpr int kMaxPrintDotsPerInch = 300;

QString AskPdfFile(QWidget* parent, const QString& caption, const QString& filter) {
  QFileDialog dialog(parent, caption);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix("pdf");
  // The dialog appends ".pdf" to a name without a suffix; an empty result means it was cancelled
  // or nothing was chosen.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

bool AskPrinter(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

ReportActions::ReportActions(TSerialDataModule& module, Host& host, RestorePointStore store,
                             std::function<QString()> recordingPath, QWidget* window)
    : QObject(window),
      askFile(AskPdfFile),
      askPrinter(AskPrinter),
      module_(module),
      host_(host),
      store_(std::move(store)),
      recording_path_(std::move(recordingPath)),
      window_(window),
      report_(new QAction(this)),
      print_(new QAction(this)) {
  report_->setObjectName("ActionReport");
  print_->setObjectName("ActionPrint");
  // Uses the platform's standard print shortcut.
  print_->setShortcut(QKeySequence::Print);
  connect(report_, &QAction::triggered, this, &ReportActions::SaveReport);
  connect(print_, &QAction::triggered, this, &ReportActions::PrintReport);
  // Sets the texts now, so the entries are labelled before any later language change calls this
  // again.
  ApplyTexts();
}

void ReportActions::AddTo(QMenu* menu, QAction* before) {
  if (!menu) return;
  // With a null `before`, insertAction appends at the end of the menu.
  menu->insertAction(before, report_);
  menu->insertAction(before, print_);
}

QString ReportActions::Text(int id, const char* fallback) const {
  const std::u16string text = module_.Translator() ? module_.Translator()->GetString(id, 0) : std::u16string();
  // Falls back to the built-in English text when there is no translator or it has no string for
  // the id.
  return text.empty() ? QString::fromUtf8(fallback) : QString::fromStdU16String(text);
}

void ReportActions::ApplyTexts() {
  report_->setText(Text(Id(TextId::ReportMenuEntry), "Report…"));
  print_->setText(Text(Id(TextId::PrintMenuEntry), "Print…"));
}

// The job stays empty until the job details can be typed in.
ReportDocument ReportActions::Document() const {
  const QString path = recording_path_ ? recording_path_() : QString();
  // With no recording, the report gets an empty sample list. The local recording must outlive
  // CollectReportData, because sources only holds a pointer to its samples.
  const Recording recording = path.isEmpty() ? Recording{} : ReadRecording(path.toStdString());
  ReportSources sources;
  sources.store = &store_;
  sources.recording = &recording.samples;
  return ReportDocument(CollectReportData(module_, sources));
}

void ReportActions::ShowError(const QString& text) const {
  host_.ShowMessageBox(MessageOwner::MainWindow, text.toStdU16String(), std::u16string(), MessageIcon::Error);
}

void ReportActions::SaveReport() {
  const QString file = askFile(window_, Text(Id(TextId::ReportSaveCaption), "Save the report"), Text(Id(TextId::ReportPdfFilter), "PDF documents (*.pdf)"));
  if (file.isEmpty()) return;
  std::string error;
  if (!Document().WritePdf(file.toStdString(), error))
    ShowError(Text(Id(TextId::ReportNotWrittenWindow), "The report could not be written to %1:\n%2").arg(file, QString::fromStdString(error)));
}

void ReportActions::PrintReport() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setFullPage(true);
  // The printer is set up before the report is built, so cancelling costs no collecting.
  if (!askPrinter(printer, window_)) return;
  if (!PrintDocument(Document(), printer)) ShowError(Text(Id(TextId::ReportNotPrinted), "The report could not be printed."));
}

bool PrintDocument(const ReportDocument& document, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  // The resolution is held between 72 and 300, so a HighResolution printer reporting 1200 dpi gets
  // pages rendered at 300 dpi.
  const int dpi = std::clamp(printer.resolution(), 72, kMaxPrintDotsPerInch);
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  for (int page = 0; page < document.PageCount(); ++page) {
    // newPage is called only between pages, because begin has already opened the first one.
    if (page > 0 && !printer.newPage()) return false;
    const ReportImage image = document.RenderPage(page, dpi);
    // The QImage wraps the rendered pixels without copying them, so `image` must stay alive until
    // drawImage returns, which it does within this iteration.
    const QImage drawn(image.pixels.data(), image.width, image.height, image.stride, QImage::Format_ARGB32_Premultiplied);
    // Stretches each page image over the whole paper, matching setFullPage so that no margins are
    // added.
    painter.drawImage(QRectF(QPointF(0, 0), paper.size()), drawn);
  }
  // end reports whether the printer finished the job.
  return painter.end();
}

}  // namespace vzt
