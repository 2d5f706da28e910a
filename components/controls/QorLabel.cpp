/*
 * Shows one bound item's value as text. Perform takes the item's data message, stores a packet
 * item's value either as the on/off state (flag styles) or as the number to show, and calls
 * UpdateLabelState. UpdateLabelState picks the text: the fixed table text for a table item or a
 * conversion error, the formatted number in the value styles, or the on/off text and colour in the
 * flag styles. ShowText sets that text and, with auto-size, refits the geometry. Changing the
 * style creates or deletes the caption label, and properties reach it, the resizer and this label
 * through SetProperty.
 */
#include "platform/NumberText.h"
#include "components/controls/QorLabel.h"

#include <QEvent>

#include "components/controls/ChildLabel.h"
#include "components/controls/ItemBinding.h"
#include "components/controls/NumberTyping.h"
#include "components/controls/Resizer.h"
#include "components/controls/WidgetProperties.h"
#include "components/data/ConversionError.h"
#include "platform/NumberPattern.h"

namespace vzt {

namespace {

// Wraps a text setter as a property handler; a value that is not text is refused with false and
// nothing is applied.
template <class Apply>
auto TextSetter(Apply apply) {
  return [apply](TQorLabel& t, const PropertyValue& v) {
    QString text;
    if (!PropertyAsText(v, text)) return false;
    apply(t, text);
    return true;
  };
}

// The same for colours; the label itself goes to PropertyAsColor with the value.
template <class Apply>
auto ColorSetter(Apply apply) {
  return [apply](TQorLabel& t, const PropertyValue& v) {
    QColor color;
    if (!PropertyAsColor(v, t, color)) return false;
    apply(t, color);
    return true;
  };
}

}  // namespace

TQorLabel::TQorLabel(Component* owner, QWidget* parent) : Base(owner, parent) {
  // The live label takes no focus, so its caption passes clicks to nobody.
  parts_.label = new TChildLabel(this, this, nullptr);
  parts_.resizer = new TResizer(this, this);
  // Both colours start as the palette's text colour, so a flag style shows the default colour
  // until OnColor or OffColor is set.
  on_color_ = off_color_ = palette().color(QPalette::WindowText);
  setAlignment(HorizontalAlignment(alignment_) | Qt::AlignVCenter);
  // With no item and the default labeled-value style, this shows 0 through NumberToText, since
  // data_format_ starts empty.
  UpdateLabelState();
  parts_.FollowLabel();
}

TQorLabel::~TQorLabel() {
  Unbind(*this, item_);
  DestroyComponents();
}

void TQorLabel::SetNumber(TQorSerialData* item) {
  // An item of another kind returns early, so the previous binding stays; a null item passes and
  // unbinds.
  if (item && item->Kind() != sdPacket && item->Kind() != sdVector) return;
  Rebind(*this, item_, item);
}

void TQorLabel::Notification(Component* component, Operation operation) {
  // Clears item_ so Perform and UpdateLabelState never read a removed item.
  if (operation == Operation::opRemove && component == item_) item_ = nullptr;
  Base::Notification(component, operation);
}

// ---------------------------------------------------------------- style and state

void TQorLabel::CreateChildLabel() {
  parts_.label = new TChildLabel(this, this, nullptr);
  parts_.FollowLabel();
}

// parts_ is cleared before the delete, so it never holds a deleted label, and SetLabelStyle's null
// check can create a new one later.
void TQorLabel::DestroyChildLabel() {
  TChildLabel* label = parts_.label;
  parts_.label = nullptr;
  delete label;
}

void TQorLabel::SetLabelStyle(TLabelStyle style) {
  style_ = style;
  // lsValue and lsFlag have no caption; every other style creates one only when none exists, so
  // repeated calls make no duplicate.
  if (style == lsValue || style == lsFlag)
    DestroyChildLabel();
  else if (!parts_.label)
    CreateChildLabel();
  UpdateLabelState();
}

void TQorLabel::SetState(bool on) {
  state_ = on;
  UpdateLabelState();
}

void TQorLabel::SetStatusText(int index, const QString& text) {
  (index == 1 ? on_text_ : off_text_) = text;
  UpdateLabelState();
}

void TQorLabel::SetStatusColor(int index, const QColor& color) {
  (index == 1 ? on_color_ : off_color_) = color;
  UpdateLabelState();
}

void TQorLabel::SetDataFormat(const QString& pattern) {
  data_format_ = pattern;
  UpdateLabelState();
}

bool TQorLabel::IsTableItem() const { return item_ && item_->Kind() == sdVector; }

void TQorLabel::UpdateLabelState() {
  // The table check comes first, so a table item shows the fixed text in every style, flag styles
  // included.
  if (IsTableItem()) {
    ShowText(table_text_);
    return;
  }
  if (!IsFlagStyle()) {
    // A conversion error is no speed or voltage: the code itself would read as one.
    if (IsConversionError(shown_value_)) {
      ShowText(table_text_);
      return;
    }
    // An empty pattern falls back to NumberToText; otherwise, for example, the pattern "0.00 V"
    // formats the value through FormatNumberPattern.
    ShowText(data_format_.isEmpty()
                 ? NumberToText(shown_value_)
                 : QString::fromStdU16String(
                       FormatNumberPattern(data_format_.toStdU16String(), shown_value_)));
    return;
  }
  // The colour is set only in the flag styles.
  SetFontColor(state_ ? on_color_ : off_color_);
  ShowText(state_ ? on_text_ : off_text_);
}

void TQorLabel::ShowNotAvailable() { ShowText(table_text_); }

void TQorLabel::SetFontColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, color);
  setPalette(p);
}

// With auto-size the label fits its text and keeps the edge or centre its alignment names.
void TQorLabel::ShowText(const QString& text) {
  setText(text);
  if (!auto_size_) return;
  const QSize fit = sizeHint();
  const QRect now = geometry();
  int x = now.x();
  // Example: geometry x 10, width 100, fitted width 60; right-justified gives x = 10 + 100 - 60 =
  // 50, centred gives 10 + 40 / 2 = 30, left-justified keeps 10.
  if (alignment_ == taRightJustify) x = now.x() + now.width() - fit.width();
  if (alignment_ == taCenter) x = now.x() + (now.width() - fit.width()) / 2;
  setGeometry(x, now.y(), fit.width(), fit.height());
}

void TQorLabel::SetTextAlignment(TAlignment alignment) {
  alignment_ = alignment;
  setAlignment(HorizontalAlignment(alignment) | Qt::AlignVCenter);
}

void TQorLabel::SetAutoSize(bool on) {
  auto_size_ = on;
  // Turning auto-size off keeps the current geometry; turning it on refits the current text at
  // once.
  if (on) ShowText(text());
}

// ---------------------------------------------------------------- data

LParam TQorLabel::Perform(unsigned msg, WParam, LParam) {
  if (msg != MSG_DATA_CHANGED || !item_) return 0;
  // Only a packet item carries a value to read; for a table item the update just shows the table
  // text again.
  if (item_->Kind() == sdPacket) {
    const double value = item_->GetDouble();
    // The value is rounded before the zero test: 0.4 gives TruncateToInt(0.9) = 0, off; 0.6 gives
    // 1, on. Only one of state_ and shown_value_ changes, so after a style change the other shows
    // what it last stored.
    if (IsFlagStyle())
      state_ = TruncateToInt(value + 0.5) != 0;
    else
      shown_value_ = value;
  }
  UpdateLabelState();
  return 0;
}

// ---------------------------------------------------------------- properties

bool TQorLabel::SetProperty(std::string_view name, const PropertyValue& value) {
  // Sub-properties of the caption and the resizer are tried before the label's own table.
  if (auto taken = ApplySubProperty(parts_.label, "ChildLabel", name, value)) return *taken;
  if (auto taken = ApplySubProperty(parts_.resizer, "Resizer", name, value)) return *taken;
  using T = TQorLabel;
  // Built once, on the first call, and shared by every label.
  static const PropertyTable<T> properties = {
      {"Value", ReferenceProperty<T, TQorSerialData>(&T::SetNumber)},
      {"Style", EnumProperty(&T::SetLabelStyle, lsValue, lsLabeledFlag)},
      {"OnText", TextSetter([](T& t, const QString& s) { t.SetStatusText(1, s); })},
      {"OffText", TextSetter([](T& t, const QString& s) { t.SetStatusText(2, s); })},
      {"OnColor", ColorSetter([](T& t, const QColor& c) { t.SetStatusColor(1, c); })},
      {"OffColor", ColorSetter([](T& t, const QColor& c) { t.SetStatusColor(2, c); })},
      {"State", BoolProperty(&T::SetState)},
      {"DataFormat", TextSetter([](T& t, const QString& s) { t.SetDataFormat(s); })},
      {"Alignment", EnumProperty(&T::SetTextAlignment, taLeftJustify, taCenter)},
      {"AutoSize", BoolProperty(&T::SetAutoSize)},
      {"WordWrap", BoolProperty<T>(&T::setWordWrap)},
      {"Parent", WidgetRefProperty(&T::SetParent)},
  };
  if (auto taken = properties.Apply(*this, name, value)) return *taken;
  if (auto taken = ApplyWidgetProperty(*this, name, value)) {
    // A widget property may move or resize the label, so the caption is placed again.
    parts_.FollowLabel();
    return *taken;
  }
  return Component::SetProperty(name, value);
}

}  // namespace vzt
