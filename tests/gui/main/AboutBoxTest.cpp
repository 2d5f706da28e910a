// The about box as the main window shows it: caption, product name, version line read from
// the program file, and the branding library's picture and icon.

#include <QLabel>
#include <QPushButton>

#include "gui/AppFixture.h"
#include "gui/main/AboutBox.h"

using namespace vzt;
using vzt::test::AppFixture;

namespace {

class AboutBoxTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The program's icon is cleared first, so a non-null icon afterwards can only have been set
    // through the window's branding.
    QApplication::setWindowIcon(QIcon());
  }

  struct Seen {
    QString caption, productName, version;
    bool picture = false;
    QString notice;
  };

  Seen OpenAbout() {
    Seen seen;
    // InspectModal runs the trigger and hands the modal box to the inspector; shown is false when
    // no TAboutBox appeared.
    const bool shown = InspectModal<TAboutBox>([this] { form->Action("ActionAbout")->trigger(); },
                                               [&](TAboutBox& box) {
                                                 seen.caption = box.windowTitle();
                                                 seen.productName = box.ProductName()->text();
                                                 seen.version = box.Version()->text();
                                                 seen.notice = box.Copyright()->text();
                                                 seen.picture = !box.AboutImage()->pixmap().isNull();
                                               });
    EXPECT_TRUE(shown);
    return seen;
  }
};

TEST_F(AboutBoxTest, ShowsTheTitleAndTheProgramFilesVersion) {
  Create();
  ShowMain();
  const Seen seen = OpenAbout();
  EXPECT_EQ(seen.caption, form->windowTitle());
  // Caption and product name both repeat the main window's title.
  EXPECT_EQ(seen.productName, form->windowTitle());
  EXPECT_EQ(seen.version, "Versione  " VZT_EXPECTED_VERSION);
  EXPECT_FALSE(seen.picture) << "no branding library";
  EXPECT_TRUE(QApplication::windowIcon().isNull()) << "the program keeps its own icon";
}

TEST_F(AboutBoxTest, VersionWordAndNoticeFollowTheLanguage) {
  const struct {
    int language;
    const char* version;
    const char* notice;
  } cases[] = {
      {0, "Versione  " VZT_EXPECTED_VERSION, "Strumento di assistenza per la centralina lambda a gas."},
      {1, "Version  " VZT_EXPECTED_VERSION, "Service tool for the gas lambda controller."},
      {2, "Wersja  " VZT_EXPECTED_VERSION, "Narzędzie serwisowe sterownika lambda instalacji gazowej."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // The language is stored before each Create and the window destroyed after, so every pass
    // builds a fresh window in its language.
    StoreLanguage(c.language);
    Create();
    ShowMain();
    const Seen seen = OpenAbout();
    EXPECT_EQ(seen.version, QString::fromUtf8(c.version));
    EXPECT_TRUE(seen.notice.startsWith(QString::fromUtf8(c.notice))) << seen.notice.toStdString();
    Destroy();
  }
}

struct BrandingCase {
  const char* library;
  bool pictures;
};

class BrandingTest : public AboutBoxTest, public ::testing::WithParamInterface<BrandingCase> {};

TEST_P(BrandingTest, PictureAndIconComeFromTheBrandingLibraryWhenItHasThem) {
  FormMainOptions options;
  options.brandingLibrary = GetParam().library;
  Create(options);
  // Even the junk and oversized libraries load; only the first one yields a picture and an icon.
  EXPECT_TRUE(form->Branding().Loaded());
  EXPECT_EQ(!QApplication::windowIcon().isNull(), GetParam().pictures);
  ShowMain();
  EXPECT_EQ(OpenAbout().picture, GetParam().pictures);
  form->close();
  EXPECT_FALSE(form->Branding().Loaded()) << "closing the window frees the library";
}

INSTANTIATE_TEST_SUITE_P(Libraries, BrandingTest,
                         ::testing::Values(BrandingCase{"TestBranding.dll", true},
                                           BrandingCase{"TestBrandingJunk.dll", false},
                                           BrandingCase{"TestBrandingHuge.dll", false}),
                         [](const auto& info) {
                           // The test name is the library's name up to its first dot, e.g.
                           // TestBrandingJunk.dll gives TestBrandingJunk.
                           std::string name = info.param.library;
                           return name.substr(0, name.find('.'));
                         });

TEST(AboutBoxLayout, ScalesToTheScreenAndClosesWithOk) {
  TAboutBox designed(nullptr, QPixmap(), QSize(800, 600));
  TAboutBox wide(nullptr, QPixmap(), QSize(1024, 768));
  // 1024 / 800 = 1.28, the same ratio as 768 / 600, so both sides grow by it and are rounded.
  EXPECT_EQ(wide.width(), qRound(designed.width() * 1.28));
  EXPECT_EQ(wide.height(), qRound(designed.height() * 1.28));
  EXPECT_TRUE(designed.OKButton()->isDefault());
  designed.show();
  QTest::mouseClick(designed.OKButton(), Qt::LeftButton);
  EXPECT_FALSE(designed.isVisible());
}

}  // namespace
