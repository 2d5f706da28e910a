// The configuration file dialogs: a file saved under a name typed without an extension
// must be listed when the user looks for it again.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "gui/main/ConfigurationFileDialog.h"

using namespace vzt;

namespace {

// The patterns of a filter such as "File: (*.qcf *.vmx)".
QStringList Patterns(const QString& filter) {
  // Takes the text inside the first pair of parentheses and splits it on spaces, e.g. "File:
  // (*.qcf *.vmx)" gives *.qcf and *.vmx; a filter without parentheses gives an empty list.
  const QRegularExpressionMatch match = QRegularExpression(R"(\(([^)]*)\))").match(filter);
  return match.captured(1).split(' ', Qt::SkipEmptyParts);
}

class FileDialogTest : public ::testing::TestWithParam<FileDialogKind> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(QDir(folder_.path()).mkdir("Configurazioni"));
    previous_ = QDir::currentPath();
    // The dialogs open in a Configurazioni folder under the current directory, so the test makes
    // one in a temporary folder and works from there, restoring the old directory in TearDown.
    QDir::setCurrent(folder_.path());
  }
  void TearDown() override { QDir::setCurrent(previous_); }

  QTemporaryDir folder_;
  QString previous_;
};

TEST_P(FileDialogTest, ListsBothExtensionsAndAddsVmxToABareName) {
  const auto dialog = MakeConfigurationFileDialog(GetParam(), nullptr);
  ASSERT_EQ(dialog->nameFilters().size(), 1);
  const QStringList patterns = Patterns(dialog->nameFilters().first());
  EXPECT_TRUE(QDir::match(patterns, "old.qcf"));
  // A bare name gets the default suffix, so a file saved that way must match the same filter.
  EXPECT_TRUE(QDir::match(patterns, "saved." + dialog->defaultSuffix()));
  EXPECT_FALSE(QDir::match(patterns, "notes.txt"));
  EXPECT_EQ(dialog->defaultSuffix(), "vmx");
  // canonicalPath on both sides lets symbolic links in the temporary path compare equal.
  EXPECT_EQ(QDir(dialog->directory()).canonicalPath(),
            QDir(folder_.path() + "/Configurazioni").canonicalPath());
}

TEST(FileDialog, SaveReplacesWithoutAskingAndOpenWantsAnExistingFile) {
  const auto save = MakeConfigurationFileDialog(FileDialogKind::Save, nullptr);
  EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
  const auto open = MakeConfigurationFileDialog(FileDialogKind::Open, nullptr);
  EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FileDialogTest,
                         ::testing::Values(FileDialogKind::Save, FileDialogKind::Open),
                         [](const auto& info) { return info.param == FileDialogKind::Save ? "Save" : "Open"; });

}  // namespace
