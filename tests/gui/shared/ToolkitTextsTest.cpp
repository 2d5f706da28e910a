// The toolkit's own texts (the standard buttons, the file dialogs of F2 and F3) speak the
// interface language, and follow the language chosen from the popup menu.

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "gui/AppFixture.h"
#include "gui/main/ConfigurationFileDialog.h"
#include "gui/shared/ToolkitTranslation.h"

using namespace vzt;
using vzt::test::AppFixture;

namespace {

struct ToolkitCase {
  int language;
  const char* cancel;  // a standard button
  const char* lookIn;  // the file dialog's folder label
};

void PrintTo(const ToolkitCase& c, std::ostream* os) { *os << "language " << c.language; }

class ToolkitTextsTest : public AppFixture, public ::testing::WithParamInterface<ToolkitCase> {
 protected:
  void ChooseLanguage(int language) {
    form->PopupMenu()->findChild<QAction*>(QString("MenuLingua%1").arg(language))->trigger();
    ProcessEvents();
  }

  static QString CancelText() {
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
  }

  static QString LookInText() {
    const auto dialog = MakeConfigurationFileDialog(FileDialogKind::Save, nullptr);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    const auto* label = dialog->findChild<QLabel*>("lookInLabel");
    return label ? label->text() : QString("<no folder label>");
  }
};

TEST_P(ToolkitTextsTest, StandardButtonsAndFileDialogsSpeakTheChosenLanguage) {
  Create();
  ShowMain();
  // From another language first, so that the choice has something to change.
  ChooseLanguage(GetParam().language == 1 ? 0 : 1);
  ChooseLanguage(GetParam().language);
  EXPECT_EQ(CancelText().toStdString(), GetParam().cancel);
  EXPECT_EQ(LookInText().toStdString(), GetParam().lookIn);
}

// The texts of Debian's qt6-translations-l10n.
INSTANTIATE_TEST_SUITE_P(Languages, ToolkitTextsTest,
                         ::testing::Values(ToolkitCase{0, "Annulla", "Cerca in:"},
                                           ToolkitCase{1, "Cancel", "Look in:"},
                                           ToolkitCase{2, "Anuluj", "Szukaj w:"},
                                           ToolkitCase{3, "Cancelar", "Ver en:"}));

TEST_F(ToolkitTextsTest, StoredLanguageIsSpokenFromTheFirstShow) {
  StoreLanguage(0);
  Create();
  ShowMain();
  EXPECT_EQ(CancelText().toStdString(), "Annulla");
}

TEST(ToolkitTranslation, UnknownLanguageLeavesTheToolkitInEnglish) {
  ToolkitTranslation translation;
  ASSERT_TRUE(translation.Apply(0));
  EXPECT_FALSE(translation.Apply(7));
  QDialogButtonBox box(QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().toStdString(), "Cancel");
  EXPECT_EQ(ToolkitTranslation::LanguageCode(-1), "");
}

}  // namespace
