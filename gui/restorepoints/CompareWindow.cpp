/*
 * Shows, in a dialog, the differences between side A and side B. Side A is the current
 * configuration (HeldValue) while no file A is set, and file A otherwise; side B is file B. Each
 * choice of a file, or the return to the current configuration, stores the path and calls Compare
 * again. Compare rewrites the headings, clears the old problem text and refills the differences
 * table. Files are asked for through the AskFile callback; an empty name leaves both sides as they
 * were. A file that cannot be opened puts its error in the problem label and empties the table.
 */
#include "gui/restorepoints/CompareWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/restorepoints/DifferencesTable.h"
#include "datamodule/SerialDataModule.h"
#include "platform/widgets/WidgetScaler.h"
#include "restorepoints/ConfigurationCompare.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// Only the last path component goes into a heading: "/x/y/a.ini" gives "a.ini".
QString ShortName(const std::string& file) { return QFileInfo(QString::fromStdString(file)).fileName(); }

}  // namespace

CompareWindow::CompareWindow(TSerialDataModule& module, AskFile askFile, QWidget* parent)
    : QDialog(parent), module_(module), ask_file_(std::move(askFile)) {
  setObjectName("CompareWindow");
  TTranslator* t = module_.Translator();
  // The caption's fallback ends in an ellipsis; removing U+2026 gives the title without it,
  // "Compare with file".
  setWindowTitle(InterfaceText(t, Id(TextId::CompareCaption), "Compare with file…").remove(QChar(0x2026)));
  sides_ = new QLabel(this);
  problem_ = new QLabel(this);
  problem_->setObjectName("CompareProblem");
  differences_ = new DifferencesTable(this);
  auto* chooseA = new QPushButton(InterfaceText(t, Id(TextId::ChooseFileA), "Choose file A…"), this);
  auto* current = new QPushButton(InterfaceText(t, Id(TextId::CurrentConfiguration), "Current configuration"), this);
  auto* chooseB = new QPushButton(InterfaceText(t, Id(TextId::ChooseFileB), "Choose file B…"), this);
  auto* copy = new QPushButton(InterfaceText(t, Id(TextId::CopyButton), "Copy"), this);
  auto* close = new QPushButton(InterfaceText(t, Id(TextId::CloseButton), "Close"), this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {chooseA, current, chooseB, copy}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sides_);
  layout->addWidget(problem_);
  layout->addWidget(differences_, 1);
  layout->addLayout(buttons);
  connect(chooseA, &QPushButton::clicked, this, [this] { ChooseFileA(); });
  connect(current, &QPushButton::clicked, this, [this] { UseCurrentConfiguration(); });
  connect(chooseB, &QPushButton::clicked, this, [this] { ChooseFileB(); });
  connect(copy, &QPushButton::clicked, this, [this] { differences_->CopyAsText(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  ScaleLaidOutWindow(this, QSize(760, 460));
  // Runs last, once every widget exists and is laid out; with no file B yet, the table shows its
  // no-differences row under the current headings.
  Compare();
}

void CompareWindow::ChooseFileA() {
  // With no callback set, as with a cancelled dialog, the name is empty and nothing changes.
  const QString name = ask_file_ ? ask_file_(this) : QString();
  if (!name.isEmpty()) SetFileA(name.toStdString());
}

void CompareWindow::ChooseFileB() {
  const QString name = ask_file_ ? ask_file_(this) : QString();
  if (!name.isEmpty()) SetFileB(name.toStdString());
}

// An empty path for A makes Compare use HeldValue for side A.
void CompareWindow::UseCurrentConfiguration() { SetFileA({}); }

void CompareWindow::SetFileA(const std::string& file) {
  file_a_ = file;
  Compare();
}

void CompareWindow::SetFileB(const std::string& file) {
  file_b_ = file;
  Compare();
}

// Empty after a comparison that opened every file it needed.
QString CompareWindow::Problem() const { return problem_->text(); }

void CompareWindow::ShowProblem(const std::string& error) {
  problem_->setText(QString::fromStdString(error));
  // Dropping the rows keeps differences from an earlier comparison from showing next to the error.
  differences_->setRowCount(0);
}

void CompareWindow::Compare() {
  TTranslator* t = module_.Translator();
  const QString current = InterfaceText(t, Id(TextId::CurrentConfiguration), "Current configuration");
  const QString file = InterfaceText(t, Id(TextId::FileButton), "File");
  // With the fallback texts, no file A and file B "/p/b.ini" give "Current configuration  ↔  B:
  // b.ini".
  const QString headingA = file_a_.empty() ? current : "A: " + ShortName(file_a_);
  const QString headingB = file_b_.empty() ? file + " B" : "B: " + ShortName(file_b_);
  sides_->setText(headingA + "  ↔  " + headingB);
  // Cleared first, so an error from the previous comparison does not stay after a successful one.
  problem_->clear();
  // Without file B there is nothing to compare; the table still gets the new headings, and an
  // empty list, which it shows as one no-differences row.
  if (file_b_.empty()) {
    differences_->Show({}, t, headingA, headingB);
    return;
  }
  std::string error;
  std::unique_ptr<ConfigurationFile> a;
  // A is opened only when a file A is set; otherwise a stays null, which later keeps HeldValue for
  // side A. The same error string is reused for B.
  if (!file_a_.empty() && !(a = ConfigurationFile::Open(file_a_, error))) {
    ShowProblem(error);
    return;
  }
  auto b = ConfigurationFile::Open(file_b_, error);
  if (!b) {
    ShowProblem(error);
    return;
  }
  // Both lambdas capture the ini objects by reference, so they are valid only while a and b live;
  // Differences is computed within this call, before they are destroyed.
  TCustomIniFile& iniB = b->Ini();
  ParameterSide sideA = HeldValue;
  if (a) sideA = [&ini = a->Ini()](TQorNumber& item) { return FileValue(item, ini); };
  differences_->Show(
      vzt::Differences(module_, sideA, [&iniB](TQorNumber& item) { return FileValue(item, iniB); }), t,
      headingA, headingB);
}

}  // namespace vzt
