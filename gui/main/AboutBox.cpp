/*
 * Lays out the about box at fixed design positions, then scales the whole box to the given area.
 * Only after that is the picture fitted to its now final label, and the box centred. Scaling has
 * to come before the picture and the centring, because both depend on the scaled sizes.
 */
#include "gui/main/AboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "platform/widgets/WidgetScaler.h"

namespace vzt {

namespace {

// Design sizes in pixels before scaling.
constexpr int kWidth = 298;
constexpr int kHeight = 290;
constexpr int kPictureWidth = 250;
constexpr int kPictureHeight = 110;
constexpr int kFontPixels = 12;

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& where) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(where);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* owner, const QPixmap& picture, QSize area)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
  setObjectName("AboutBox");
  setFixedSize(kWidth, kHeight);
  // A font of its own, which scales with the box; the toolkit's default would not.
  QFont font = this->font();
  font.setPixelSize(kFontPixels);
  setFont(font);

  panel_ = new QFrame(this);
  panel_->setObjectName("Panel1");
  panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Inset 8 pixels on each side: 298 - 16 gives a panel 282 wide.
  panel_->setGeometry(8, 8, kWidth - 16, 230);

  about_image_ = MakeLabel(panel_, "AboutImage", QRect(16, 8, kPictureWidth, kPictureHeight));
  about_image_->setAlignment(Qt::AlignCenter);

  // The text labels are 266 wide (298 - 32) at x 8, leaving an 8-pixel margin on both sides of the
  // 282-wide panel.
  product_name_ = MakeLabel(panel_, "ProductName", QRect(8, 124, kWidth - 32, 40));
  QFont bold = product_name_->font();
  bold.setBold(true);
  product_name_->setFont(bold);
  product_name_->setWordWrap(true);

  copyright_ = MakeLabel(panel_, "Copyright", QRect(8, 168, kWidth - 32, 32));
  copyright_->setWordWrap(true);
  copyright_->setText("Service tool for the gas lambda controller.\nFor authorised installers.");

  version_ = MakeLabel(panel_, "Version", QRect(8, 204, kWidth - 32, 18));

  ok_button_ = new QPushButton("OK", this);
  ok_button_->setObjectName("OKButton");
  // Centred under the panel: (298 - 75) / 2 puts the 75-wide button at x 111.
  ok_button_->setGeometry((kWidth - 75) / 2, 250, 75, 28);
  ok_button_->setDefault(true);
  connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);

  const QRect available = AvailableArea(this);
  // An invalid area falls back to the size of the available area.
  ScaleToArea(this, ScaleForArea(area.isValid() ? area : available.size()));
  ShowPicture(picture);
  // Centred in the available area after scaling, so the final size is used.
  CentreInArea(this, available);
}

// Fitted to the scaled picture box in the screen's own pixels, so that it is as sharp as the
// text around it.
void TAboutBox::ShowPicture(const QPixmap& picture) {
  if (picture.isNull()) return;
  const qreal ratio = DevicePixelRatioFor(this);
  // With a ratio of 2 and an unscaled 250 x 110 label, the picture fits within 500 x 220 device
  // pixels and is marked with ratio 2, so it shows at the label's logical size.
  QPixmap fitted = picture.scaled(about_image_->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  fitted.setDevicePixelRatio(ratio);
  about_image_->setPixmap(fitted);
}

void TAboutBox::SetProductName(const QString& name) {
  setWindowTitle(name);
  product_name_->setText(name);
}

void TAboutBox::SetNotice(const QString& notice) {
  // An empty notice keeps the English default set in the constructor.
  if (!notice.isEmpty()) copyright_->setText(notice);
}

void TAboutBox::SetVersionLine(const QString& word, const QString& version) {
  // The word and the version are separated by two spaces.
  version_->setText(word + "  " + version);
}

}  // namespace vzt
