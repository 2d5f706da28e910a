/*
 * Puts the translator's texts onto the configuration form by walking kTexts in order. A row naming
 * the form itself sets the window title; any other row looks its component up by name, sets the
 * caption on the component or on its attached label, and refills bound combo boxes with translated
 * entries. Rows marked kCaptionOfBit take their text id from the flag bit their check box shows.
 * Text asks the translator for an id with a second argument of 0 and turns the UTF-16 result into
 * a QString.
 */
#include "forms/FormConfigTexts.h"

#include <QString>

#include "components/controls/ChildLabel.h"
#include "components/controls/QorCheckBox.h"
#include "components/controls/QorComboBox.h"
#include "components/controls/QorLabel.h"
#include "components/controls/ValueEditEx.h"
#include "components/data/SerialData.h"
#include "components/translator/Translator.h"
#include "datamodule/ParameterChoices.h"
#include "forms/FormConfig.h"
#include "forms/PlainControl.h"
#include "forms/TabSheet.h"

namespace vzt {

namespace {

// A check box showing a bit of a flag byte takes its caption from the bit's row of the
// parameter choices, as a list takes its entries from the parameter's.
constexpr int kCaptionOfBit = -1;

// Which text goes where, in the order the texts are written.
struct TextRow {
  // A translator text id, or kCaptionOfBit when the id comes from the check box's flag bit.
  int id;
  // A component name, compared first with the form's own name and otherwise looked up with
  // FindComponent.
  const char* target;
};

// clang-format off
const TextRow kTexts[] = {
  {22, "ButtonReset"},
  {3,  "FormConfig"},  // the window's caption
  {23, "TabSheet1"},
  {24, "TabSheet2"},
  {25, "TabSheet3"},
  {70, "QorLabelGiri"},
  {71, "QorLabelTemperatura"},
  {72, "QorLabelMinTPS"},
  {73, "QorLabelMotore"},
  {74, "QorLabelDefault"},
  {75, "QorLabelLambda"},
  {76, "QorLabelTPS"},
  {26, "QorComboTipoAcc"},
  {33, "QorComboTipoSegnaleGiri"},
  {36, "QorComboTipoCambio"},
  {40, "QorValEditTempCambio"},
  {41, "QorValEditNGiriCambio"},
  {42, "QORValueEditTempoDiCicchetto"},
  {43, "QorValEditTempSovr"},
  {45, "QorComboCommutatore"},
  {48, "QorComboTipoSensore"},
  {52, "QorComboTipoTPS"},
  {59, "QorComboTipoSonda"},
  {44, "QorValEditRitardoSonda"},
  {66, "QorComboTipoEmul"},
  {kCaptionOfBit, "QorCheckBoxAff"},
  {78, "QorValEditPosAff"},
  {79, "QorValEditTPSAff"},
  {80, "ValueEditTempoAffondata"},
  {kCaptionOfBit, "QorCheckBoxCutOff"},
  {82, "QorValEditGiriCutOff"},
  {83, "QorValEditPosCutOff"},
  {kCaptionOfBit, "QorCheckBoxDef"},
  {85, "QorValEditPosDef"},
  {86, "QorValEditMaxPos"},
  {87, "QorValEditMinPos"},
  {88, "QorCheckBoxFuoriGiri"},
  {89, "QORValueEditExFuoriGiri"},
  {kCaptionOfBit, "QorCheckBoxGuidaEco"},
  {91, "QorValEditIstMinTPS"},
  {107, "LabelTPSAff"},
  {105, "LabelGradi"},
  {106, "LabelGiriCambio"},
  {106, "LabelGiriCutOff"},
  {108, "LabelUnitTempoAffondata"},
  {108, "LabelTempoSovr"},
  {108, "LabelRitardoLetturaSonda"},
};
// clang-format on

QString Text(TTranslator& translator, int id) { return QString::fromStdU16String(translator.GetString(id, 0)); }

// The caption label of a bound control, or the control's own caption.
void SetCaption(Component* target, const QString& text) {
  // The first matching cast wins, so a component deriving from two of these types gets the earlier
  // branch; a null or unlisted target is left alone, and bound controls without an attached label
  // get nothing.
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

void RefillEntries(Component* target, TTranslator& translator) {
  auto* combo = dynamic_cast<TQorComboBox*>(target);
  // Only combo boxes bound to a value whose name has choices are refilled; every other target
  // keeps its entries.
  if (!combo || !combo->Value()) return;
  const auto choices = ChoicesOf(combo->Value()->Name());
  if (!choices) return;
  combo->clear();
  // The entries are consecutive text ids: with first 30 and count 3, the texts of ids 30, 31 and
  // 32 are added in that order.
  for (int id = choices->first; id < choices->first + choices->count; ++id) combo->addItem(Text(translator, id));
}

int CaptionId(const TextRow& row, Component* target) {
  if (row.id != kCaptionOfBit) return row.id;
  auto* check = dynamic_cast<TQorCheckBox*>(target);
  if (!check || !check->Value()) return row.id;
  // The bit's text id is found from the value's name and the check box's ConditionValue; when none
  // is found, the row's own id, here kCaptionOfBit, goes on to the translator.
  return FlagBitTextId(check->Value()->Name(), static_cast<int>(check->ConditionValue())).value_or(row.id);
}

}  // namespace

void ApplyFormConfigTexts(TFormConfig& form, TTranslator& translator) {
  for (const TextRow& row : kTexts) {
    // A match skips the component lookup, since the form is not one of its own components.
    if (form.Name() == row.target) {
      form.setWindowTitle(Text(translator, row.id));
      continue;
    }
    Component* target = form.FindComponent(row.target);
    // target is null when no component has the name; CaptionId then keeps the row's id, and
    // SetCaption and RefillEntries do nothing.
    SetCaption(target, Text(translator, CaptionId(row, target)));
    RefillEntries(target, translator);
  }
}

}  // namespace vzt
