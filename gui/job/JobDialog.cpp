/*
 * Builds the job dialog with one editor per field, in the order of kJobFields: a plain text edit
 * for the notes and a line edit for each other field, each captioned in the current language.
 * SetJob and Typed move the texts between a JobDetails and the editors through FieldText. OK goes
 * through accept, which checks the typed texts with FirstJobFault. The job is stored and the
 * dialog closed only when no fault is found.
 */
#include "gui/job/JobDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/translator/Translator.h"
#include "datamodule/Host.h"
#include "platform/widgets/WidgetScaler.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// Indexed by the field's enum value, so the order must match JobField, with the notes fifth.
const char* const kFallbackCaptions[] = {"Customer", "Plate", "Vehicle", "Installer", "Notes"};
const char* const kObjectNames[] = {"JobCustomer", "JobPlate", "JobVehicle", "JobInstaller", "JobNotes"};

// On the design's 800 x 600 screen; larger screens scale it.
constexpr QSize kDesignedSize(520, 400);

std::size_t IndexOf(JobField field) { return static_cast<std::size_t>(field); }

// Falls back to the English text when no translator is given or the id has no text.
QString Translated(TTranslator* translator, int id, const char* fallback) {
  const std::u16string text = translator ? translator->GetString(id, 0) : std::u16string();
  return text.empty() ? QString::fromUtf8(fallback) : QString::fromStdU16String(text);
}

}  // namespace

JobDialog::JobDialog(TTranslator* translator, Host& host, const JobDetails& job, QWidget* parent)
    : QDialog(parent), translator_(translator), host_(host), job_(job) {
  setObjectName("JobDialog");
  setWindowTitle(Translated(translator_, Id(TextId::JobDialogTitle), "Job"));
  auto* form = new QFormLayout;
  for (JobField field : kJobFields) {
    QWidget* editor = nullptr;
    // Tab leaves the notes rather than inserting a tab character, so keyboard focus moves on to
    // the buttons.
    if (field == JobField::Notes) {
      notes_ = new QPlainTextEdit(this);
      notes_->setTabChangesFocus(true);
      editor = notes_;
    } else {
      // lines_ holds only the four line fields, indexed by the field's enum value.
      lines_[IndexOf(field)] = new QLineEdit(this);
      editor = lines_[IndexOf(field)];
    }
    editor->setObjectName(kObjectNames[IndexOf(field)]);
    form->addRow(FieldCaption(field), editor);
  }
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(Translated(translator_, Id(TextId::JobOk), "OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("JobOkButton");
  ok->setDefault(true);
  buttons->addButton(Translated(translator_, Id(TextId::JobCancel), "Cancel"), QDialogButtonBox::RejectRole)
      ->setObjectName("JobCancelButton");
  QPushButton* clear = buttons->addButton(Translated(translator_, Id(TextId::JobClear), "Clear"), QDialogButtonBox::ResetRole);
  clear->setObjectName("JobClearButton");
  // accept is overridden, so OK and Enter pass through validation before the dialog can close.
  connect(buttons, &QDialogButtonBox::accepted, this, &JobDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &JobDialog::reject);
  // Clear empties the editors only; job_ keeps the last accepted job until OK.
  connect(clear, &QPushButton::clicked, this, [this] { SetJob({}); });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form, 1);
  layout->addWidget(buttons);
  // The editors are filled after they all exist, and scaling comes last, once the layout is
  // complete.
  SetJob(job_);
  ScaleLaidOutWindow(this, kDesignedSize);
}

QString JobDialog::FieldCaption(JobField field) const {
  // The caption ids follow each other in field order from JobCustomer: the third field, index 2,
  // takes JobCustomer + 2.
  return Translated(translator_, Id(TextId::JobCustomer) + static_cast<int>(IndexOf(field)), kFallbackCaptions[IndexOf(field)]);
}

QLineEdit* JobDialog::LineField(JobField field) const {
  // The notes have no line edit, so they give null here; use NotesField for them.
  return field == JobField::Notes ? nullptr : lines_[IndexOf(field)];
}

void JobDialog::SetJob(const JobDetails& job) {
  for (JobField field : kJobFields) {
    const QString text = QString::fromStdString(FieldText(job, field));
    if (field == JobField::Notes)
      notes_->setPlainText(text);
    else
      lines_[IndexOf(field)]->setText(text);
  }
}

JobDetails JobDialog::Typed() const {
  JobDetails job;
  for (JobField field : kJobFields) {
    const QString text = field == JobField::Notes ? notes_->toPlainText() : lines_[IndexOf(field)]->text();
    // toStdString converts to UTF-8, the encoding JobDetails holds.
    FieldText(job, field) = text.toStdString();
  }
  return job;
}

void JobDialog::accept() {
  const JobDetails typed = Typed();
  // Only the first fault is reported; job_ stays unchanged and the dialog stays open.
  if (const auto fault = FirstJobFault(typed)) {
    RefuseFault(*fault);
    return;
  }
  job_ = typed;
  QDialog::accept();
}

// The field keeps its text, so that it can be shortened rather than typed again.
void JobDialog::RefuseFault(const JobFault& fault) {
  const QString caption = FieldCaption(fault.field);
  // The count in the message is of the text as typed, which is rebuilt from the editors.
  const std::string text = FieldText(Typed(), fault.field);
  const QString message =
      fault.fault == JobFieldFault::TooLong
          ? Translated(translator_, Id(TextId::JobTextTooLongWindow), "%1 takes at most %2 characters; it has %3. Please shorten it.")
                .arg(caption)
                .arg(JobFieldLimit(fault.field))
                .arg(CharacterCount(text))
          : Translated(translator_, Id(TextId::JobTextNotValid), "The text of %1 is not valid. Please type it again.").arg(caption);
  // The message box is owned by the main window and titled with this dialog's translated title.
  host_.ShowMessageBox(MessageOwner::MainWindow, message.toStdU16String(), windowTitle().toStdU16String(),
                       MessageIcon::Warning);
  // Focus returns to the faulty field so it can be corrected at once.
  QWidget* field = fault.field == JobField::Notes ? static_cast<QWidget*>(notes_) : lines_[IndexOf(fault.field)];
  field->setFocus();
}

}  // namespace vzt
