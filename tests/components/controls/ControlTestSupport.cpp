/*
 * Implements the shared test helpers: a guard that forces the decimal separator for its lifetime,
 * a parameter bound by address through a connection to a fake link's memory, key-stroke sending,
 * and a window shown and made active before focus tests run.
 */
#include "ControlTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>

#include "platform/NumberText.h"

namespace vzt::test {

SeparatorGuard::SeparatorGuard(char separator) { SetDecimalSeparator(separator); }

SeparatorGuard::~SeparatorGuard() { SetDecimalSeparator('\0'); }

OnlineParameter::OnlineParameter(int at) : address(at) {
  link.open = true;
  connection.AttachLink(&link);
  item.ByAddress = true;
  item.Address = address;
  item.SetConnection(&connection);
}

void OnlineParameter::Scale(double scale) {
  item.SetTransformationType(ttFormula);
  item.SetCoeffsList({scale, 0, 0, 1});
}

void OnlineParameter::Arrive(int raw) {
  // The raw value is truncated to one byte, so 300 becomes 44; Load then makes the item read it.
  Byte() = static_cast<unsigned char>(raw);
  item.Load();
}

void Send(QWidget* widget, const Stroke& stroke) {
  // A nonzero character wins, so the key is sent only when character is 0.
  if (stroke.character != 0)
    QTest::keyClick(widget, stroke.character, stroke.modifiers);
  else
    QTest::keyClick(widget, stroke.key, stroke.modifiers);
}

void Send(QWidget* widget, const std::vector<Stroke>& strokes) {
  for (const Stroke& stroke : strokes) Send(widget, stroke);
}

TestWindow::TestWindow() { resize(800, 600); }

void TestWindow::ShowActive() {
  show();
  activateWindow();
  QApplication::setActiveWindow(this);
  ASSERT_TRUE(QTest::qWaitForWindowActive(this));
}

}  // namespace vzt::test
