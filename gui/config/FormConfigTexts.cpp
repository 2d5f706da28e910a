/*
 * Writes the configuration window's translated texts by walking the text table in order. Each row
 * names a component and gives either a fixed text id or a marker that is resolved from what the
 * component is bound to: the bound parameter's caption, or a flag bit's row of the parameter
 * choices. The row naming the form itself sets the window title. Every other row looks up its
 * component, writes the caption onto the control or its caption label, and then refills a list's
 * entries from the choices of its bound parameter.
 */
#include "gui/config/FormConfigTexts.h"

#include <QString>

#include "components/controls/ChildLabel.h"
#include "components/controls/QorCheckBox.h"
#include "components/controls/QorComboBox.h"
#include "components/controls/QorLabel.h"
#include "components/controls/ValueEditEx.h"
#include "components/data/SerialData.h"
#include "components/translator/Translator.h"
#include "datamodule/ParameterCaptions.h"
#include "datamodule/ParameterChoices.h"
#include "gui/config/FormConfig.h"
#include "gui/resource/PlainControl.h"
#include "gui/resource/TabSheet.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// A check box showing a bit of a flag byte takes its caption from the bit's row of the
// parameter choices, as a list takes its entries from the parameter's.
constexpr int kCaptionOfBit = -1;
// A box bound to a parameter takes the parameter's caption (datamodule/ParameterCaptions).
constexpr int kCaptionOfParameter = -2;

// Which text goes where, in the order the texts are written.
struct TextRow {
  // A text id, or one of the two negative markers that CaptionId resolves per component.
  int id;
  // The name of a component of the form, or the form's own name for the window title.
  const char* target;
};

// clang-format off
const TextRow kTexts[] = {
  {Id(TextId::EraseEeprom), "ButtonReset"},
  {Id(TextId::VehicleConfiguration),  "FormConfig"},  // the window's caption
  {Id(TextId::PageVehicle), "TabSheet1"},
  {Id(TextId::PageOptional), "TabSheet2"},
  {Id(TextId::PageActuator), "TabSheet3"},
  {Id(TextId::LiveRpm), "QorLabelGiri"},
  {Id(TextId::LiveTemperature), "QorLabelTemperatura"},
  {Id(TextId::LiveMinTps), "QorLabelMinTPS"},
  {Id(TextId::LiveActuatorPosition), "QorLabelMotore"},
  {Id(TextId::LiveDefaultPosition), "QorLabelDefault"},
  {Id(TextId::LiveLambda), "QorLabelLambda"},
  {Id(TextId::LiveTps), "QorLabelTPS"},
  {kCaptionOfParameter, "QorComboTipoAcc"},
  {kCaptionOfParameter, "QorComboTipoSegnaleGiri"},
  {kCaptionOfParameter, "QorComboTipoCambio"},
  {kCaptionOfParameter, "QorValEditTempCambio"},
  {kCaptionOfParameter, "QorValEditNGiriCambio"},
  {kCaptionOfParameter, "QORValueEditTempoDiCicchetto"},
  {kCaptionOfParameter, "QorValEditTempSovr"},
  {kCaptionOfParameter, "QorComboCommutatore"},
  {kCaptionOfParameter, "QorComboTipoSensore"},
  {kCaptionOfParameter, "QorComboTipoTPS"},
  {kCaptionOfParameter, "QorComboTipoSonda"},
  {kCaptionOfParameter, "QorValEditRitardoSonda"},
  {kCaptionOfParameter, "QorComboTipoEmul"},
  {kCaptionOfBit, "QorCheckBoxAff"},
  {kCaptionOfParameter, "QorValEditPosAff"},
  {kCaptionOfParameter, "QorValEditTPSAff"},
  {Id(TextId::FullThrottleTime), "ValueEditTempoAffondata"},
  {kCaptionOfBit, "QorCheckBoxCutOff"},
  {kCaptionOfParameter, "QorValEditGiriCutOff"},
  {kCaptionOfParameter, "QorValEditPosCutOff"},
  {kCaptionOfBit, "QorCheckBoxDef"},
  {kCaptionOfParameter, "QorValEditPosDef"},
  {kCaptionOfParameter, "QorValEditMaxPos"},
  {kCaptionOfParameter, "QorValEditMinPos"},
  {Id(TextId::EnableOverRev), "QorCheckBoxFuoriGiri"},
  {kCaptionOfParameter, "QORValueEditExFuoriGiri"},
  {kCaptionOfBit, "QorCheckBoxGuidaEco"},
  {kCaptionOfParameter, "QorValEditIstMinTPS"},
  {Id(TextId::UnitVolt), "LabelTPSAff"},
  {Id(TextId::UnitDegrees), "LabelGradi"},
  {Id(TextId::UnitRpm), "LabelGiriCambio"},
  {Id(TextId::UnitRpm), "LabelGiriCutOff"},
  {Id(TextId::UnitSeconds), "LabelUnitTempoAffondata"},
  {Id(TextId::UnitSeconds), "LabelTempoSovr"},
  {Id(TextId::UnitSeconds), "LabelRitardoLetturaSonda"},
};
// clang-format on

QString Text(TTranslator& translator, int id) { return QString::fromStdU16String(translator.GetString(id, 0)); }

// The caption label of a bound control, or the control's own caption.
void SetCaption(Component* target, const QString& text) {
  // The bound edit, list and live label carry their text on a separate caption label, and nothing
  // is written when that label is absent. The first type the target converts to takes the text. A
  // null target matches no branch, so nothing is written.
  if (auto* edit = dynamic_cast<TValueEditEx*>(target)) {
    if (edit->EditLabel()) edit->EditLabel()->SetCaption(text);
  } else if (auto* combo = dynamic_cast<TQorComboBox*>(target)) {
    if (combo->ComboLabel()) combo->ComboLabel()->SetCaption(text);
  } else if (auto* live = dynamic_cast<TQorLabel*>(target)) {
    if (live->ChildLabel()) live->ChildLabel()->SetCaption(text);
  } else if (auto* page = dynamic_cast<TTabSheet*>(target)) {
    page->SetCaption(text);
  } else if (auto* check = dynamic_cast<TQorCheckBox*>(target)) {
    check->setText(text);
  } else if (auto* label = dynamic_cast<TPlainLabel*>(target)) {
    label->SetCaption(text);
  } else if (auto* button = dynamic_cast<TPlainButton*>(target)) {
    button->SetCaption(text);
  }
}

// Only lists bound to an item whose name has choices are refilled, and clear() drops the current
// selection. The entries are the consecutive text ids from first: with first 40 and count 3, the
// ids 40, 41 and 42 are added in that order.
void RefillEntries(Component* target, TTranslator& translator) {
  auto* combo = dynamic_cast<TQorComboBox*>(target);
  if (!combo || !combo->Value()) return;
  const auto choices = ChoicesOf(combo->Value()->Name());
  if (!choices) return;
  combo->clear();
  for (int id = choices->first; id < choices->first + choices->count; ++id) combo->addItem(Text(translator, id));
}

// Only edits and lists have a bound item; check boxes, labels and a null target give null.
TQorNumber* BoundItem(Component* target) {
  if (auto* edit = dynamic_cast<TValueEditEx*>(target)) return edit->Value();
  if (auto* combo = dynamic_cast<TQorComboBox*>(target)) return combo->Value();
  return nullptr;
}

// Resolves a marker to a real id. A parameter marker takes the bound item's caption, and a bit
// marker takes the text for the check box's item name and its condition value. A fixed id is
// returned as it is. With nothing bound, or when the lookup finds nothing, the row's own id comes
// back.
int CaptionId(const TextRow& row, Component* target) {
  if (row.id == kCaptionOfParameter) {
    TQorNumber* item = BoundItem(target);
    return item ? ParameterCaptionId(item->Name()).value_or(row.id) : row.id;
  }
  if (row.id != kCaptionOfBit) return row.id;
  auto* check = dynamic_cast<TQorCheckBox*>(target);
  if (!check || !check->Value()) return row.id;
  // The condition value, truncated to int, selects which bit's text of the flag item is used.
  return FlagBitTextId(check->Value()->Name(), static_cast<int>(check->ConditionValue())).value_or(row.id);
}

}  // namespace

void ApplyFormConfigTexts(TFormConfig& form, TTranslator& translator) {
  for (const TextRow& row : kTexts) {
    // The row naming the form becomes the window title with its fixed id and skips the component
    // lookup.
    if (form.Name() == row.target) {
      form.setWindowTitle(Text(translator, row.id));
      continue;
    }
    // A name that is not found gives null; the caption and refill steps then write nothing for
    // this row.
    Component* target = form.FindComponent(row.target);
    SetCaption(target, Text(translator, CaptionId(row, target)));
    // Every row is passed here, but only bound lists with choices are changed, after their caption
    // label is set.
    RefillEntries(target, translator);
  }
}

}  // namespace vzt
