/*
 * A numeric edit box bound to a number item. Keys pass keyPressEvent, then KeyDown (Escape,
 * arrows, the owner's OnKeyDown), then KeyPress, which filters characters by the item's precision
 * and range. Enter writes the text through AcquireValue and moves on along the focus chain.
 * Leaving either writes it or drops it, depending on Validation. shown_ holds the text last shown
 * from the item; typed text that differs from it, with an item bound, is marked pending with a
 * yellow base colour. Data messages refresh the text and, on a link error, the data-defined aspect
 * that hides or disables the box.
 */
#include "components/controls/ValueEditEx.h"

#include <QApplication>
#include <QKeyEvent>

#include "components/comm/SerialLink.h"
#include "components/controls/ChildLabel.h"
#include "components/controls/FocusChain.h"
#include "components/controls/ItemBinding.h"
#include "components/controls/NumberTyping.h"
#include "components/controls/Resizer.h"
#include "components/controls/TypedKey.h"
#include "components/controls/WidgetProperties.h"

namespace vzt {

namespace {

// Width in pixels given at creation; the height is then taken from the size hint.
constexpr int kCreatedWidth = 96;

}  // namespace

TValueEditEx::TValueEditEx(Component* owner, QWidget* parent) : Base(owner, parent) {
  parts_.label = new TChildLabel(this, this, this);
  // Text reaches the box only through the filter: no paste from a menu, no drops, no input
  // method composing.
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAlignment(HorizontalAlignment(alignment_) | Qt::AlignVCenter);
  // Set before the textChanged connection, so it runs no handler.
  setText(QStringLiteral("0"));
  resize(kCreatedWidth, height());
  AdjustHeight();
  parts_.resizer = new TResizer(this, this);
  connect(this, &QLineEdit::textChanged, [this] {
    // Pending only with an item bound and text other than shown_; OnChange fires for every change,
    // the box's own ShowValue included.
    SetPending(item_ && text() != shown_);
    if (OnChange) OnChange(this);
  });
  parts_.FollowLabel();
}

TValueEditEx::~TValueEditEx() {
  // The neighbours are cleared while item_ is still bound, since SetNext and SetPrev take it.
  SetNextControl(nullptr);
  SetPrevControl(nullptr);
  Unbind(*this, item_);
  // The resizer and the caption label go while the box is still whole.
  DestroyComponents();
}

// ---------------------------------------------------------------- references

void TValueEditEx::SetNumber(TQorNumber* item) { Rebind(*this, item_, item); }

void TValueEditEx::SetNextControl(QWidget* control) { neighbours_.SetNext(control, item_); }

void TValueEditEx::SetPrevControl(QWidget* control) { neighbours_.SetPrev(control, item_); }

void TValueEditEx::Notification(Component* component, Operation operation) {
  if (operation == Operation::opRemove && component) {
    if (component == item_) item_ = nullptr;
    // A removed component may be the item or a focus neighbour, so both are forgotten.
    neighbours_.Forget(component);
  }
  Base::Notification(component, operation);
}

void TValueEditEx::Loaded() {
  Base::Loaded();
}

// ---------------------------------------------------------------- value

void TValueEditEx::ShowValue(double value) {
  // shown_ is updated before setText, so the textChanged handler compares against the new text and
  // finds nothing pending.
  shown_ = NumberToText(value);
  setText(shown_);
  SetPending(false);  // the same text again changes nothing, so says nothing
}

// Pale yellow: text that leaving would throw away.
void TValueEditEx::SetPending(bool pending) {
  // An unchanged state returns early and leaves the palette alone.
  if (pending == pending_) return;
  pending_ = pending;
  QPalette colours = palette();
  // Not pending restores the application palette's base colour for this widget.
  colours.setColor(QPalette::Base, pending ? QColor(0xff, 0xf1, 0xa8) : QApplication::palette(this).color(QPalette::Base));
  setPalette(colours);
}

void TValueEditEx::ShowItemValue() {
  if (item_) ShowValue(item_->GetDouble());
}

bool TValueEditEx::InitData() {
  return InitFromItem(item_, [this](double value) { ShowValue(value); });
}

// A read-only box shows its item and never writes it.
bool TValueEditEx::AcquireValue() {
  // Unbound or read-only returns false, so Enter in such a box beeps.
  if (!item_ || isReadOnly()) return false;
  const std::optional<double> typed = TextToNumber(text());
  // Unparsable text is thrown away: the box shows the item's current data again.
  if (!typed) {
    double kept = 0;
    item_->GetData(&kept);
    ShowValue(kept);
    return false;
  }
  // When the item refuses the value, the typed text stays and stays pending.
  if (!item_->SetData(*typed)) return false;
  // The value as the item now holds it, at once: the item's data message may come later,
  // and the box must not look unwritten meanwhile.
  ShowItemValue();
  // OnWritten gets the typed value, not the value the item stored.
  if (OnWritten) OnWritten(this, *typed);
  return true;
}

void TValueEditEx::CommitByEnter() {
  // Success moves to the next control. On failure the item's value is shown again and all of it
  // selected, so the next typing replaces it.
  if (AcquireValue()) {
    FocusNextControl();
    return;
  }
  ErrorSound();
  ShowItemValue();
  selectAll();
}

void TValueEditEx::ErrorSound() { QApplication::beep(); }

// ---------------------------------------------------------------- data messages

void TValueEditEx::DataArrived() {
  ShowItemValue();
  // Any data arrival counts as defined and undoes a hiding or disabling from a link error.
  RefreshDataDefinitionAspect(true);
  data_defined_ = true;
}

LParam TValueEditEx::Perform(unsigned msg, WParam wparam, LParam lparam) {
  if (TakeDataMessage(item_, msg, wparam)) {
    DataArrived();
  } else if (msg == MSG_COM_ERROR && (lparam & LINK_STATUS_NOT_DEFINED) != 0) {
    RefreshDataDefinitionAspect(false);
    data_defined_ = false;
  }
  return 0;
}

void TValueEditEx::RefreshDataDefinitionAspect(bool defined) {
  // While designing, the box stays visible and enabled.
  if (IsDesigning()) return;
  // A box without a parent would show as a window of its own.
  const bool canShow = parentWidget() != nullptr;
  switch (aspect_) {
    case ddInvisible:
      // Without a parent the box is only hidden, never shown: defined with no parent leaves the
      // visibility as it is.
      if (canShow || !defined) setVisible(defined);
      setEnabled(true);
      break;
    case ddDisabled:
      if (canShow) setVisible(true);
      setEnabled(defined);
      break;
    case ddNone:
      break;
  }
}

void TValueEditEx::SetDataDefAspect(TDataDefinedAspect aspect) {
  if (aspect == aspect_) return;
  // The refresh runs while aspect_ still holds the old aspect, so it restores visible and enabled;
  // setting ddNone first would hit the empty case.
  if (aspect == ddNone) {
    // Leave the box visible and enabled, as it is without an aspect.
    RefreshDataDefinitionAspect(true);
    aspect_ = ddNone;
    return;
  }
  aspect_ = aspect;
  // The new aspect takes effect at once with the last known state.
  RefreshDataDefinitionAspect(data_defined_);
}

// ---------------------------------------------------------------- keys

void TValueEditEx::keyPressEvent(QKeyEvent* event) {
  const bool ordinary = KeyDown(*event);
  const char16_t typed = TypedCharacter(*event);
  // Every key is accepted here; characters go only to KeyPress, other keys to QLineEdit unless
  // consumed or a clipboard or undo key.
  event->accept();
  if (typed != 0) {
    KeyPress(typed, *event);
    return;
  }
  if (ordinary && !IsClipboardOrUndoKey(*event)) QLineEdit::keyPressEvent(event);
}

// Escape, Up and Down first; the owner's OnKeyDown runs afterwards and sees 0 for a key the
// box consumed. False when the key gets no ordinary handling any more.
bool TValueEditEx::KeyDown(QKeyEvent& event) {
  // Escape is not consumed: the owner still sees it, and the line edit handles it after the item's
  // value is restored.
  bool consumed = false;
  switch (event.key()) {
    case Qt::Key_Escape:
      ShowItemValue();
      selectAll();
      break;
    case Qt::Key_Up:
      if (ArrowMoveFocus) {
        FocusPrevControl();
        consumed = true;
      }
      break;
    case Qt::Key_Down:
      if (ArrowMoveFocus) {
        FocusNextControl();
        consumed = true;
      }
      break;
    default:
      break;
  }
  int key = consumed ? 0 : event.key();
  if (OnKeyDown) OnKeyDown(this, key, event.modifiers());
  return key != 0;
}

void TValueEditEx::KeyPress(char16_t c, QKeyEvent& event) {
  // Enter is handled before the read-only check, so a read-only box beeps on Enter.
  if (c == kCarriageReturn) {
    CommitByEnter();
    return;
  }
  // The filter may rewrite c, for instance '.' into the decimal separator, before the owner sees
  // it.
  if (isReadOnly() || !AcceptsCharacter(c)) return;
  if (OnKeyPress) OnKeyPress(this, c);
  // A zero character here means OnKeyPress cleared it, so nothing is typed.
  if (c == 0) return;
  // The real Backspace key keeps the line edit's own handling; a backspace character from
  // elsewhere uses backspace().
  if (c == kBackspace && event.key() == Qt::Key_Backspace)
    QLineEdit::keyPressEvent(&event);
  else if (c == kBackspace)
    backspace();
  else
    insert(QString(QChar(c)));
}

bool TValueEditEx::AcceptsCharacter(char16_t& c) const {
  if (IsAsciiDigit(c) || c == kBackspace) return true;
  const char16_t separator = DecimalSeparatorChar();
  // '.' and ',' both become the locale separator. A second one is refused unless the selection
  // covers the first: in "1,5" with nothing selected, another ',' is refused.
  if (c == u'.' || c == u',') {
    c = separator;
    if (TextContains(*this, separator) && !SelectionContains(*this, separator)) return false;
  }
  // Bound: the separator only when the item's precision allows decimals, and the minus only by the
  // range. Unbound: the separator, or a minus at the start.
  if (item_) {
    if (c == separator) return AcceptsSeparator();
    return c == u'-' && AcceptsMinus();
  }
  return c == separator || (c == u'-' && SelectionStart(*this) == 0);
}

bool TValueEditEx::AcceptsSeparator() const { return StepAllowsDecimals(item_->Precision()); }

bool TValueEditEx::AcceptsMinus() const {
  const double low = item_->ValueMin(), high = item_->ValueMax();
  // Example: min -10 and max 10 allow a minus; min 0 and max 100 refuse it; min 0 and max 0 allow
  // it.
  const bool negativeAllowed = low < 0 || (low == 0 && high == 0);
  // The minus goes only at the start and only once, unless the selection holds the old one.
  return SelectionStart(*this) == 0 && negativeAllowed &&
         (!TextContains(*this, u'-') || SelectionContains(*this, u'-'));
}

// ---------------------------------------------------------------- focus

void TValueEditEx::FocusAlongChain(QWidget* target, bool next) {
  if (GiveFocus(target)) return;
  // As Tab or Shift+Tab would: the next tab stop of this box's window.
  focusNextPrevChild(next);
}

void TValueEditEx::FocusNextControl() { FocusAlongChain(neighbours_.Next(), true); }

void TValueEditEx::FocusPrevControl() { FocusAlongChain(neighbours_.Prev(), false); }

void TValueEditEx::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // The visit filter decides which focus changes count as entering.
  if (!visit_.Enters(event->reason())) return;
  if (OnEnter) OnEnter(this);
  // Everything is selected after OnEnter, so typing replaces the value.
  selectAll();
}

void TValueEditEx::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!visit_.Leaves(event->reason())) return;
  // Validation discards what was typed but not confirmed; without it leaving commits.
  if (Validation && item_)
    ShowItemValue();
  else
    AcquireValue();
  // OnExit runs after the text was written or dropped.
  if (OnExit) OnExit(this);
}

// ---------------------------------------------------------------- look and place

void TValueEditEx::SetTextAlignment(TAlignment alignment) {
  alignment_ = alignment;
  setAlignment(HorizontalAlignment(alignment) | Qt::AlignVCenter);
}

// A one-time resize to the hinted height; UpdateHeight fixes the height instead.
void TValueEditEx::AdjustHeight() { resize(width(), sizeHint().height()); }

void TValueEditEx::SetAutoSize(bool on) {
  if (on == auto_size_) return;
  auto_size_ = on;
  UpdateHeight();
}

void TValueEditEx::UpdateHeight() {
  // The height is fixed only for a framed box with auto-size; otherwise any height is allowed.
  if (auto_size_ && hasFrame()) {
    setFixedHeight(sizeHint().height());
  } else {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
  }
}

void TValueEditEx::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  // A new font changes the hinted height, so an auto-sized box is refitted.
  if (event->type() == QEvent::FontChange && auto_size_) UpdateHeight();
}

// ---------------------------------------------------------------- properties

bool TValueEditEx::SetProperty(std::string_view name, const PropertyValue& value) {
  if (auto taken = ApplySubProperty(parts_.label, "EditLabel", name, value)) return *taken;
  if (auto taken = ApplySubProperty(parts_.resizer, "Resizer", name, value)) return *taken;
  using T = TValueEditEx;
  static const PropertyTable<T> properties = {
      {"Value", ReferenceProperty<T, TQorNumber>(&T::SetNumber)},
      {"Validation", [](T& t, const PropertyValue& v) { return PropertyAsBool(v, t.Validation); }},
      {"NextControl", WidgetRefProperty(&T::SetNextControl)},
      {"PrevControl", WidgetRefProperty(&T::SetPrevControl)},
      {"ArrowMoveFocus",
       [](T& t, const PropertyValue& v) { return PropertyAsBool(v, t.ArrowMoveFocus); }},
      {"DataNotDefinedAspect", EnumProperty(&T::SetDataDefAspect, ddNone, ddDisabled)},
      {"Alignment", EnumProperty(&T::SetTextAlignment, taLeftJustify, taCenter)},
      {"AutoSize", BoolProperty(&T::SetAutoSize)},
      {"Text", [](T& t, const PropertyValue& v) {
         QString text;
         if (!PropertyAsText(v, text)) return false;
         t.setText(text);
         return true;
       }},
      {"ReadOnly", BoolProperty<T>(&T::setReadOnly)},
      {"MaxLength", [](T& t, const PropertyValue& v) {
         int n = 0;
         if (!PropertyAsInt(v, n) || n < 0) return false;
         // 0 means no limit of its own and gives Qt's default maximum of 32767; a negative value
         // is refused.
         t.setMaxLength(n == 0 ? 32767 : n);
         return true;
       }},
      {"Parent", WidgetRefProperty(&T::SetParent)},
      {"OnEnter", EventProperty(&T::OnEnter)},
      {"OnExit", EventProperty(&T::OnExit)},
      {"OnChange", EventProperty(&T::OnChange)},
      {"OnKeyDown", EventProperty(&T::OnKeyDown)},
      {"OnKeyPress", EventProperty(&T::OnKeyPress)},
  };
  if (auto taken = properties.Apply(*this, name, value)) return *taken;
  if (auto taken = ApplyWidgetProperty(*this, name, value)) {
    // A widget property may move the box, so the caption is placed again.
    parts_.FollowLabel();
    return *taken;
  }
  return Component::SetProperty(name, value);
}

}  // namespace vzt
