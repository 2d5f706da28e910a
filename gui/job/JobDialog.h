#pragma once

#include <QDialog>
#include <array>

#include "job/JobFields.h"

class QLineEdit;
class QPlainTextEdit;

namespace vzt {

class Host;
class TTranslator;

// The job: customer, plate, vehicle, installer and notes (several lines). OK takes the
// texts as typed, blanks and all; a text longer than its field takes is refused with a
// message naming the field and its limit, and the dialog stays open. Clear empties them.
class JobDialog : public QDialog {
 public:
  JobDialog(TTranslator* translator, Host& host, const JobDetails& job, QWidget* parent = nullptr);

  void SetJob(const JobDetails& job);
  // What the fields hold now, in UTF-8.
  JobDetails Typed() const;
  // The job accepted with OK.
  const JobDetails& Job() const { return job_; }

  QLineEdit* LineField(JobField field) const;
  QPlainTextEdit* NotesField() const { return notes_; }

  void accept() override;

 private:
  QString FieldCaption(JobField field) const;
  void RefuseFault(const JobFault& fault);

  TTranslator* translator_;
  Host& host_;
  JobDetails job_;
  std::array<QLineEdit*, 4> lines_{};
  QPlainTextEdit* notes_ = nullptr;
};

}  // namespace vzt
