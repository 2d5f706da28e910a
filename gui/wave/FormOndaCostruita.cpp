#include "gui/wave/FormOndaCostruita.h"

#include <QKeyEvent>
#include <QTimer>

#include "components/comm/QorConnection.h"
#include "components/controls/ChildLabel.h"
#include "components/controls/NumericEdit.h"
#include "components/controls/ValueEditEx.h"
#include "components/data/SerialData.h"
#include "components/translator/Translator.h"
#include "datamodule/DisconnectedTime.h"
#include "datamodule/SerialDataModule.h"
#include "gui/wave/FormOndaCostruitaResource.h"
#include "gui/resource/PlainControl.h"
#include "gui/resource/ResourceWidgets.h"
#include "platform/widgets/WidgetScaler.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

constexpr int kClientWidth = 526;
constexpr int kClientHeight = 245;
constexpr int kFontPixels = 13;
const QColor kDarkBlue(0, 0, 155);

const char* const kBoundBoxes[] = {"QorValEditNVolteAlto", "QorValueEditNVolteBasso", "QorValueEditNumeroOnde"};


struct CaptionText {
  int id;
  const char* control;
};
const CaptionText kCaptionTexts[] = {
    {Id(TextId::WaveHighTime), "QorValEditNVolteAlto"},
    {Id(TextId::WaveLowTime), "QorValueEditNVolteBasso"},
    {Id(TextId::WaveCount), "QorValueEditNumeroOnde"},
    {Id(TextId::ProbeDisconnectedTime), "LabelTempoTristate"},
};

// Back to their defaults, in this order, each written at once.
const char* const kStandardWave[] = {"NVolteAlto", "NVolteBasso", "NRipetizioniOnda", "NVolteTri", "NRipetizioniTri"};

const char* const kTimeBox = "NumericEditSondaSconnessa";

}  // namespace

TFormOndaCostruita::TFormOndaCostruita(TSerialDataModule& module, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), Component(nullptr), module_(module) {
  SetName("FormOndaCostruita");
  setObjectName("FormOndaCostruita");
  setWindowTitle(QStringLiteral("Costruzione Onda"));
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(kFontPixels);
  font.setBold(true);
  setFont(font);
  QPalette colours = palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    colours.setColor(role, kDarkBlue);
  setPalette(colours);
  setFixedSize(kClientWidth, kClientHeight);
  CentreOnScreen();

  resource_errors_ = LoadResource(*this, FormOndaCostruitaResource(*this));
  NameWidgetsAfterComponents(*this);
  OrderTabsByProperty(*this);
  if (TTranslator* translator = module_.Translator()) ApplyTexts(*translator);
  InitialiseBoxes();
  ShowDisconnectedTime();
}

TFormOndaCostruita::~TFormOndaCostruita() { DestroyComponents(); }

// Within the part of its owner's screen that task bars leave free.
void TFormOndaCostruita::CentreOnScreen() { CentreInArea(this, AvailableArea(this)); }

void TFormOndaCostruita::ApplyTexts(TTranslator& translator) {
  if (const std::u16string title = translator.GetString(Id(TextId::WaveDialogTitle), 0); !title.empty())
    setWindowTitle(QString::fromStdU16String(title));
  for (const CaptionText& row : kCaptionTexts) {
    const QString text = QString::fromStdU16String(translator.GetString(row.id, 0));
    if (auto* edit = Control<TValueEditEx>(row.control)) {
      if (edit->EditLabel()) edit->EditLabel()->SetCaption(text);
    } else if (auto* label = Control<TPlainLabel>(row.control)) {
      label->SetCaption(text);
    }
  }
}

void TFormOndaCostruita::InitialiseBoxes() {
  for (const char* name : kBoundBoxes)
    if (auto* box = Control<TValueEditEx>(name)) box->InitData();
}

// The time the controller's two bytes stand for, to the hundredth.
void TFormOndaCostruita::ShowDisconnectedTime() {
  TQorNumber* periods = module_.Number(kDisconnectedPeriodsItem);
  TQorNumber* ticks = module_.Number(kDisconnectedTicksItem);
  auto* box = Control<TNumericEdit>(kTimeBox);
  if (!periods || !ticks || !box) return;
  box->setText(QString::fromStdString(DisconnectedTimeText(ReadDisconnectedHundredths(*periods, *ticks))));
}

// Enter confirms the time. The key goes on to the box, which tidies its text by its own
// limits; then the box shows the time the controller was given, so that what is seen is
// what is stored (605 typed stores the longest time, 599.04).
void TFormOndaCostruita::NumericEditSondaSconnessaKeyDown(Component*, int& key, Qt::KeyboardModifiers) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  WriteDisconnectedTime();
  QTimer::singleShot(0, this, [this] { ShowDisconnectedTime(); });
}

// A text that is no number stores a time of 0.
void TFormOndaCostruita::WriteDisconnectedTime() {
  auto* box = Control<TNumericEdit>(kTimeBox);
  TQorNumber* periods = module_.Number(kDisconnectedPeriodsItem);
  TQorNumber* ticks = module_.Number(kDisconnectedTicksItem);
  if (!box || !periods || !ticks) return;
  const long long hundredths = ParseDisconnectedHundredths(box->text().toStdString()).value_or(0);
  WriteDisconnectedHundredths(*periods, *ticks, hundredths);
}

// Without a cancel button Escape closes nothing; the dialog closes with OK or its close box.
void TFormOndaCostruita::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormOndaCostruita::ButtonOKClick(Component*) { accept(); }

bool TFormOndaCostruita::LinkIsOpen() const { return module_.LinkOpen(); }

void TFormOndaCostruita::ButtonStandardClick(Component*) {
  if (!LinkIsOpen()) return;
  for (const char* name : kStandardWave)
    if (TQorNumber* item = module_.Number(name)) item->ResetDefault(true);
  if (auto* box = Control<TNumericEdit>(kTimeBox)) box->setText(QStringLiteral("0"));
}

}  // namespace vzt
