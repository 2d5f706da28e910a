/*
 * Implements a numeric line edit whose text enters only through a key filter and whose number is
 * read back through limits and rounding to a step, with last_value_ as the fallback when the text
 * is no number. Every key goes first through KeyDown, which handles Escape, Up and Down and
 * reports the key to OnKeyDown. A typed character then goes through KeyPress and AcceptsCharacter,
 * and Enter confirms the value and moves the focus on. Focus entry and exit, as filtered by
 * visit_, reload and normalise the text. Chain moves go through FollowChain.
 */
#include "components/controls/NumericEdit.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <vector>

#include "components/controls/FocusChain.h"
#include "components/controls/NumberTyping.h"
#include "components/controls/TypedKey.h"
#include "components/controls/WidgetProperties.h"

namespace vzt {

namespace {

// Bounds of the visibility level; SetVisibilityLevel keeps the old level for anything outside
// them.
constexpr int kLowestLevel = 0;
constexpr int kHighestLevel = 100;

}  // namespace

TNumericEdit::TNumericEdit(Component* owner, QWidget* parent) : QLineEdit(parent), Component(owner) {
  // Text reaches the box only through the filter.
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setText(QStringLiteral("0"));
  // The handler is connected after the initial "0" is set, so construction fires no OnChange;
  // every later setText, SetDouble's included, does.
  connect(this, &QLineEdit::textChanged, [this] {
    if (OnChange) OnChange(this);
  });
}

TNumericEdit::~TNumericEdit() {
  SetNextControl(nullptr);
  SetPrevControl(nullptr);
}

// ---------------------------------------------------------------- value

bool TNumericEdit::LimitsActive() const {
  // Both limits at 0 mean no limits, so min 0 and max 10 is active while min 0 and max 0 is not.
  return !DisableLimit && (min_value_ != 0 || max_value_ != 0);
}

double TNumericEdit::Limited(double value) const {
  if (!LimitsActive()) return value;
  // With limits 0..10, a value of 12 becomes 10 and a value of -3 becomes 0.
  if (value > max_value_) value = max_value_;
  if (value < min_value_) value = min_value_;
  return value;
}

// To the nearer step; halfway goes up.
double TNumericEdit::Rounded(double value) const {
  // A step of 0 means no rounding.
  if (precision_ == 0) return value;
  const double down = std::floor(value / precision_) * precision_;
  const double up = std::ceil(value / precision_) * precision_;
  // With a step of 0.5, a value of 1.2 gives 1.0 and 1.5, and 0.2 < 0.3 picks 1.0; a value of 1.25
  // ties at 0.25 and picks 1.5.
  return value - down < up - value ? down : up;
}

double TNumericEdit::GetDouble() const {
  // An unparsable text falls back to last_value_, which is limited and rounded as well.
  return Rounded(Limited(TextToNumber(text()).value_or(last_value_)));
}

// A limit is shown as it stands, unrounded.
void TNumericEdit::SetDouble(double value) {
  // With a step of 0.5 and a minimum of 0.3, a value of 0.1 shows 0.3, not 0.5; only values inside
  // the limits are rounded.
  if (LimitsActive() && value < min_value_)
    value = min_value_;
  else if (LimitsActive() && value > max_value_)
    value = max_value_;
  else
    value = Rounded(value);
  setText(NumberToText(value));
  last_value_ = value;
}

double TNumericEdit::GetLimit(int index) const {
  return index == kMaxLimit ? max_value_ : min_value_;
}

void TNumericEdit::SetLimit(int index, double value) {
  // Both limits start at 0, so a minimum of 10 is refused until a maximum of at least 10 is set
  // first.
  if (index == kMaxLimit && value >= min_value_)
    max_value_ = value;
  else if (index == kMinLimit && value <= max_value_)
    min_value_ = value;
}

void TNumericEdit::SetVisibilityLevel(int level) {
  if (level >= kLowestLevel && level <= kHighestLevel) visibility_level_ = level;
}

// ---------------------------------------------------------------- chain

void TNumericEdit::SetNextControl(QWidget* control) { neighbours_.SetNext(control); }

void TNumericEdit::SetPrevControl(QWidget* control) { neighbours_.SetPrev(control); }

void TNumericEdit::Notification(Component* component, Operation operation) {
  // A removed component is dropped from the chain before the base class sees the removal.
  if (operation == Operation::opRemove) neighbours_.Forget(component);
  Component::Notification(component, operation);
}

QWidget* TNumericEdit::FollowChain(bool next) const {
  // The starting box counts as asked, so a chain that loops back to it ends.
  std::vector<const TNumericEdit*> asked{this};
  const TNumericEdit* box = this;
  for (;;) {
    QWidget* candidate = next ? box->neighbours_.Next() : box->neighbours_.Prev();
    if (!candidate) return nullptr;
    if (CanTakeFocus(candidate)) return candidate;
    const auto* numeric = dynamic_cast<const TNumericEdit*>(candidate);
    // A control that is not a numeric box and cannot take the focus ends the search.
    if (!numeric) return nullptr;
    // A loop of boxes none of which can take the focus has no target.
    if (std::find(asked.begin(), asked.end(), numeric) != asked.end()) return nullptr;
    asked.push_back(numeric);
    box = numeric;
  }
}

QWidget* TNumericEdit::GetNextControl() const { return FollowChain(true); }

QWidget* TNumericEdit::GetPrevControl() const { return FollowChain(false); }

// ---------------------------------------------------------------- keys

void TNumericEdit::keyPressEvent(QKeyEvent* event) {
  const bool ordinary = KeyDown(*event);
  const char16_t typed = TypedCharacter(*event);
  // The event is accepted here, so no key reaches the parent widget.
  event->accept();
  if (typed != 0) {
    KeyPress(typed, *event);
    return;
  }
  // Keys that type nothing reach QLineEdit only when KeyDown did not consume them and they are not
  // clipboard or undo shortcuts, so pasted text cannot bypass the filter.
  if (ordinary && !IsClipboardOrUndoKey(*event)) QLineEdit::keyPressEvent(event);
}

// Escape, Up and Down first; every other key, Enter included, reaches the owner's OnKeyDown
// unchanged, so for Enter it runs before the text is normalised.
bool TNumericEdit::KeyDown(QKeyEvent& event) {
  bool consumed = false;
  switch (event.key()) {
    case Qt::Key_Escape:
      SetDouble(last_value_);
      selectAll();
      break;
    case Qt::Key_Up:
      GiveFocus(GetPrevControl());
      consumed = true;
      break;
    case Qt::Key_Down:
      GiveFocus(GetNextControl());
      consumed = true;
      break;
    default:
      break;
  }
  // Up and Down reach the handler as 0; Escape is not consumed and still goes on to QLineEdit.
  int key = consumed ? 0 : event.key();
  if (OnKeyDown) OnKeyDown(this, key, event.modifiers());
  return key != 0;
}

void TNumericEdit::KeyPress(char16_t c, QKeyEvent& event) {
  // Enter is handled before the filter, so it is never refused and never inserted.
  if (c == kCarriageReturn) {
    ConfirmByEnter();
    return;
  }
  if (!AcceptsCharacter(c)) return;
  if (OnKeyPress) OnKeyPress(this, c);
  // The character is checked again after the handler, so a handler that sets it to 0 drops the
  // key.
  if (c == 0) return;
  // A real Backspace key uses QLineEdit's own handling; a backspace that comes from another key
  // uses backspace().
  if (c == kBackspace && event.key() == Qt::Key_Backspace)
    QLineEdit::keyPressEvent(&event);
  else if (c == kBackspace)
    backspace();
  else
    insert(QString(QChar(c)));
}

// Only the regional separator counts; the other of '.' and ',' is not translated.
bool TNumericEdit::AcceptsCharacter(char16_t c) const {
  if (IsAsciiDigit(c) || c == kBackspace) return true;
  const char16_t separator = DecimalSeparatorChar();
  // The separator is accepted only when the step allows decimals and any separator already present
  // lies inside the selection it will replace.
  if (c == separator)
    return StepAllowsDecimals(precision_) &&
           (!TextContains(*this, separator) || SelectionContains(*this, separator));
  if (c == u'-') {
    // With limits 0..10 a minus is refused; with no limits, or a negative minimum, it is accepted
    // only at the start of the text.
    const bool negativeAllowed =
        DisableLimit || min_value_ < 0 || (min_value_ == 0 && max_value_ == 0);
    return SelectionStart(*this) == 0 && negativeAllowed &&
           (!TextContains(*this, u'-') || SelectionContains(*this, u'-'));
  }
  return false;
}

void TNumericEdit::ConfirmByEnter() {
  // The text is normalised before OnKeyPress sees Enter; the focus then moves along the chain, or
  // the text is selected when there is nowhere to go.
  last_value_ = GetDouble();
  setText(NumberToText(last_value_));
  char16_t key = kCarriageReturn;
  if (OnKeyPress) OnKeyPress(this, key);
  if (QWidget* target = GetNextControl())
    GiveFocus(target);
  else
    selectAll();
}

// ---------------------------------------------------------------- focus

void TNumericEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Only focus changes that visit_ counts as a real entry reload the value and fire OnEnter.
  if (!visit_.Enters(event->reason())) return;
  if (const auto typed = TextToNumber(text())) last_value_ = *typed;
  SetDouble(last_value_);
  // Focus gained by a mouse click leaves the caret where the user clicked.
  if (event->reason() != Qt::MouseFocusReason) selectAll();
  if (OnEnter) OnEnter(this);
}

void TNumericEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!visit_.Leaves(event->reason())) return;
  if (Validation) {
    // With Validation on, leaving the box restores the last value, so text that was typed but not
    // confirmed with Enter is discarded.
    SetDouble(last_value_);
  } else {
    last_value_ = GetDouble();
    setText(NumberToText(last_value_));
  }
  if (OnExit) OnExit(this);
}

// ---------------------------------------------------------------- properties

bool TNumericEdit::SetProperty(std::string_view name, const PropertyValue& value) {
  using T = TNumericEdit;
  // The table is built once and shared by every instance.
  static const PropertyTable<T> properties = {
      {"Precision", DoubleProperty(&T::SetPrecision)},
      {"MaxValue", DoubleProperty(&T::SetMaxValue)},
      {"MinValue", DoubleProperty(&T::SetMinValue)},
      {"Validation", [](T& t, const PropertyValue& v) { return PropertyAsBool(v, t.Validation); }},
      {"DisableLimit",
       [](T& t, const PropertyValue& v) { return PropertyAsBool(v, t.DisableLimit); }},
      {"DataCode", [](T& t, const PropertyValue& v) { return PropertyAsInt(v, t.DataCode); }},
      {"DataIndex", [](T& t, const PropertyValue& v) { return PropertyAsInt(v, t.DataIndex); }},
      {"PrevControl", WidgetRefProperty(&T::SetPrevControl)},
      {"NextControl", WidgetRefProperty(&T::SetNextControl)},
      {"VisibilityLevel", IntProperty(&T::SetVisibilityLevel)},
      {"Text", [](T& t, const PropertyValue& v) {
         QString text;
         if (!PropertyAsText(v, text)) return false;
         t.setText(text);
         return true;
       }},
      {"OnEnter", EventProperty(&T::OnEnter)},
      {"OnExit", EventProperty(&T::OnExit)},
      {"OnChange", EventProperty(&T::OnChange)},
      {"OnKeyDown", EventProperty(&T::OnKeyDown)},
      {"OnKeyPress", EventProperty(&T::OnKeyPress)},
  };
  // A name the table lacks gives an empty result and falls through to the common widget
  // properties, then to the Component base.
  if (auto taken = properties.Apply(*this, name, value)) return *taken;
  if (auto taken = ApplyWidgetProperty(*this, name, value)) return *taken;
  return Component::SetProperty(name, value);
}

}  // namespace vzt
