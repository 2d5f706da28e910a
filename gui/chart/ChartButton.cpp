/*
 * Adds a small button to the live panel that opens the chart on click or on F6. The button draws a
 * zigzag trace over the standard button face. Its tooltip text is fetched from the translator each
 * time a tooltip is requested, so it follows the current language.
 */
#include "gui/chart/ChartButton.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

#include "components/translator/Translator.h"
#include "datamodule/SerialDataModule.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// Right of the lambda lamps, in the design's pixels; the window's scaling moves it.
const QRect kPlace(752, 13, 40, 40);

class ChartButton : public QPushButton {
 public:
  ChartButton(QWidget* parent, TSerialDataModule& module) : QPushButton(parent), module_(module) {}

 protected:
  bool event(QEvent* e) override {
    // Filled in when the tooltip event arrives rather than at construction, so a language switch
    // is reflected.
    if (e->type() == QEvent::ToolTip) setToolTip(Tip());
    return QPushButton::event(e);
  }

  void paintEvent(QPaintEvent* e) override {
    QPushButton::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The trace is inset 20% from each side and 25% from the top and bottom. Its pen is width/20
    // but at least 1.5, so a 40-pixel button gets a 2.0 pen.
    const QRectF r = QRectF(rect()).adjusted(width() * 0.2, height() * 0.25, -width() * 0.2, -height() * 0.25);
    p.setPen(QPen(QColor(0, 70, 200), std::max(1.5, width() / 20.0)));
    const QPointF trace[] = {{r.left(), r.center().y()},
                             {r.left() + r.width() * 0.2, r.top()},
                             {r.left() + r.width() * 0.4, r.bottom()},
                             {r.left() + r.width() * 0.6, r.top()},
                             {r.left() + r.width() * 0.8, r.bottom()},
                             {r.right(), r.center().y()}};
    p.drawPolyline(trace, 6);
  }

 private:
  QString Tip() const {
    TTranslator* translator = module_.Translator();
    // With no translator, the tooltip shows only the shortcut.
    const QString text = translator ? QString::fromStdU16String(translator->GetString(Id(TextId::ChartTitle), 0)) : QString();
    return text + QStringLiteral(" (F6)");
  }

  TSerialDataModule& module_;
};

}  // namespace

void AddChartButton(QWidget* livePanel, TSerialDataModule& module, std::function<void()> click) {
  // With no panel there is nowhere to place the button, so nothing is created.
  if (!livePanel) return;
  auto* button = new ChartButton(livePanel, module);
  button->setObjectName("ButtonGrafico");
  button->setGeometry(kPlace);
  button->setFocusPolicy(Qt::NoFocus);
  button->setShortcut(QKeySequence(Qt::Key_F6));
  // Using the button as the connection context drops the handler when the button is destroyed
  // along with its parent panel.
  QObject::connect(button, &QPushButton::clicked, button, std::move(click));
}

}  // namespace vzt
