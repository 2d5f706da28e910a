// The job dialog, its entry in the main window and the job's life across connects.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "gui/AppFixture.h"
#include "gui/job/JobDialog.h"
#include "gui/job/JobFeature.h"
#include "datamodule/DataModuleFixture.h"
#include "fixtures/AwkwardJobTexts.h"

using namespace vzt;
using vzt::test::AppFixture;

namespace {

class JobDialogTest : public AppFixture {
 protected:
  // Each test gets a created main window and a JobFeature wired both ways: the window's job
  // command opens the feature's dialog, and any change of the job makes the window show it again.
  void SetUp() override {
    AppFixture::SetUp();
    Create();
    feature = std::make_unique<JobFeature>(*module, host);
    feature->onChanged = [this] { form->ShowJob(); };
    form->onShowJob = [this](QWidget* from) { feature->ShowDialog(from); };
  }
  // The feature is released before the base fixture tears down, since it was built on the
  // fixture's module and host.
  void TearDown() override {
    feature.reset();
    AppFixture::TearDown();
  }

  // Runs `fill` on the dialog the job command shows; the dialog is then closed with OK (and
  // Cancel when OK refused it).
  void UseDialog(const std::function<void(JobDialog&)>& fill) {
    // The timer is queued before the command runs, so it fires inside the modal dialog's own event
    // loop; capturing by reference holds because trigger returns only after that loop ends.
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<JobDialog*>(QApplication::activeModalWidget());
      // A failed assertion here returns from this lambda only, not from the test.
      ASSERT_NE(dialog, nullptr);
      fill(*dialog);
      dialog->findChild<QPushButton*>("JobOkButton")->click();
      // Rejecting when OK was refused ends the modal loop, so trigger returns instead of waiting
      // forever.
      if (dialog->isVisible()) dialog->reject();
    });
    form->Action("ActionLavoro")->trigger();
  }

  static void Type(JobDialog& dialog, const JobDetails& job) {
    for (JobField field : kJobFields) {
      const QString text = QString::fromStdString(FieldText(job, field));
      // Notes is the one multi-line field and gets a plain text edit; every other field is a
      // single-line edit found by its field.
      if (field == JobField::Notes)
        dialog.NotesField()->setPlainText(text);
      else
        dialog.LineField(field)->setText(text);
    }
  }

  std::unique_ptr<JobFeature> feature;
};

TEST_F(JobDialogTest, TheFileMenuOpensItAndTheMainWindowShowsTheJob) {
  auto* file = form->menuBar()->findChild<QMenu*>("MenuFile");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->actions().first(), form->Action("ActionLavoro"));
  form->FormShow();
  EXPECT_EQ(form->Action("ActionLavoro")->text(), Text(520));
  EXPECT_FALSE(form->Label("LabelJob")->isVisible());

  const JobDetails typed{"Rossi \"Mario\"", "AB 123 CD", "Fiat Panda", "Łukasz", "first\nsecond"};
  UseDialog([&](JobDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), Text(521));
    Type(dialog, typed);
  });
  EXPECT_EQ(module->Job(), typed);
  EXPECT_TRUE(boxes.empty());
  form->show();
  QLabel* line = form->Label("LabelJob");
  EXPECT_TRUE(line->isVisible());
  // The line joins the four single-line fields with " · " in field order, while the notes appear
  // only as its tooltip.
  EXPECT_EQ(line->text(), Text(531).arg("Rossi \"Mario\" · AB 123 CD · Fiat Panda · Łukasz"));
  EXPECT_EQ(line->toolTip(), "first\nsecond");

  // Opened again it holds the job; Clear empties every field.
  UseDialog([&](JobDialog& dialog) {
    EXPECT_EQ(dialog.Typed(), typed);
    dialog.findChild<QPushButton*>("JobClearButton")->click();
    EXPECT_TRUE(dialog.Typed().Empty());
  });
  EXPECT_TRUE(module->Job().Empty());
  // An empty job hides the line again.
  EXPECT_FALSE(line->isVisible());
}

// True for any byte below 0x20 or equal to 0x7F, so a line feed counts; every byte of a multi-byte
// UTF-8 letter is 0x80 or above and never counts.
bool HasControl(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// What the fields hold becomes the job unchanged; line breaks and control characters are
// as the text widgets keep them.
TEST_F(JobDialogTest, EveryAwkwardTextIsTakenAsTyped) {
  for (const auto& awkward : vzt::test::AwkwardJobTexts()) {
    SCOPED_TRACE(awkward.what);
    const JobDetails job = vzt::test::JobOfText(awkward.text);
    JobDetails shown;
    UseDialog([&](JobDialog& dialog) {
      Type(dialog, job);
      shown = dialog.Typed();
    });
    EXPECT_EQ(module->Job(), shown);
    // Only text without such bytes must come through unchanged; for the rest the widgets decide
    // what is kept, and the check above compares with what they held.
    if (!HasControl(awkward.text)) {
      EXPECT_EQ(module->Job(), job);
    }
  }
}

TEST_F(JobDialogTest, ATextBeyondItsFieldIsRefusedWithItsLimit) {
  const JobDetails before{"kept", "", "", "", ""};
  module->SetJob(before);
  for (JobField field : kJobFields) {
    SCOPED_TRACE(std::string(JobFieldKey(field)));
    boxes.clear();
    JobDetails typed;
    std::string text;
    // One character over the limit, each a letter of two UTF-8 bytes; the expected message names
    // limit + 1, so the length is counted in characters, not bytes.
    for (std::size_t i = 0; i <= JobFieldLimit(field); ++i) text += "ż";
    FieldText(typed, field) = text;
    bool stayedOpen = false;
    UseDialog([&](JobDialog& dialog) {
      Type(dialog, typed);
      // OK is clicked here to see it refused; UseDialog then clicks OK again and, with the dialog
      // still open, rejects it.
      dialog.findChild<QPushButton*>("JobOkButton")->click();
      stayedOpen = dialog.isVisible();
      EXPECT_EQ(dialog.Typed(), typed) << "the text stays to be shortened";
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(module->Job(), before);
    ASSERT_FALSE(boxes.empty());
    // The caption ids follow one base id in the order of the JobField values.
    const QString caption = Text(522 + static_cast<int>(field));
    EXPECT_EQ(boxes.front().text, Text(530).arg(caption).arg(JobFieldLimit(field)).arg(JobFieldLimit(field) + 1));
    EXPECT_EQ(boxes.front().icon, MessageIcon::Warning);
  }
  // At the limit it is taken.
  JobDetails full;
  for (JobField field : kJobFields) FieldText(full, field) = std::string(JobFieldLimit(field), 'x');
  boxes.clear();
  UseDialog([&](JobDialog& dialog) { Type(dialog, full); });
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(module->Job(), full);
}

// ------------------------------------------------------------ across connects

class JobFeatureTest : public vzt::test::DataModuleTest {
 protected:
  void SetUp() override { module->QorConnection()->AttachLink(&link); }

  void ConnectSerial(unsigned char serial) {
    // Only this identification byte changes between calls, so the same value stands for a
    // reconnect of the same controller and a new value for another controller.
    link.identification[10] = serial;
    link.open = false;
    ASSERT_EQ(module->Connect(4, 0), kConnectDone);
    // AfterConnect must follow each connect; the test's outcomes show it keeps the job for the
    // same serial and clears it, calling onChanged once, for another.
    feature.AfterConnect();
  }

  JobFeature feature{*module, host};
};

TEST_F(JobFeatureTest, AnotherControllerClearsTheJobTheSameOneKeepsIt) {
  int changes = 0;
  feature.onChanged = [&] { ++changes; };
  const JobDetails job{"Rossi", "AB 123", "", "", ""};
  module->SetJob(job);  // typed before any controller was connected
  ConnectSerial(1);
  EXPECT_EQ(module->Job(), job);
  ConnectSerial(1);
  EXPECT_EQ(module->Job(), job) << "a reconnect of the same controller";
  EXPECT_EQ(changes, 0);
  ConnectSerial(2);
  EXPECT_TRUE(module->Job().Empty());
  EXPECT_EQ(changes, 1);
  module->SetJob(job);
  ConnectSerial(2);
  EXPECT_EQ(module->Job(), job);
}

}  // namespace
