/*
 * A tab widget that is also a component, so a resource can create and configure it by property.
 * Pages are read back as TTabSheet through dynamic_cast, which gives null for any other widget or
 * an index with no page. SetProperty tries the shared widget properties first and then the
 * component's own.
 */
#include "gui/resource/PageControl.h"

#include <QTabBar>

#include "components/controls/WidgetProperties.h"
#include "gui/resource/TabSheet.h"

namespace vzt {

TPageControl::TPageControl(Component* owner) : QTabWidget(nullptr), Component(owner) {
  // Tabs drawn as buttons that light up under the mouse, in as many rows as they need.
  setDocumentMode(false);
  tabBar()->setExpanding(false);
  tabBar()->setAttribute(Qt::WA_Hover, true);
  setUsesScrollButtons(false);
}

TPageControl::~TPageControl() { DestroyComponents(); }

TTabSheet* TPageControl::Page(int index) const { return dynamic_cast<TTabSheet*>(widget(index)); }

TTabSheet* TPageControl::ActivePage() const { return dynamic_cast<TTabSheet*>(currentWidget()); }

void TPageControl::SetActivePageIndex(int index) {
  // Out-of-range indices are ignored instead of being passed to Qt.
  if (index >= 0 && index < count()) setCurrentIndex(index);
}

void TPageControl::SelectNextPage(bool forward) {
  const int pages = count();
  if (pages == 0) return;
  // Going back adds pages - 1, which modulo pages steps back one without a negative remainder:
  // with 4 pages, back from 0 gives (0 + 3) % 4 = 3.
  const int step = forward ? 1 : pages - 1;
  setCurrentIndex((currentIndex() + step) % pages);
}

bool TPageControl::SetProperty(std::string_view name, const PropertyValue& value) {
  if (auto taken = ApplyWidgetProperty(*this, name, value)) return *taken;
  return Component::SetProperty(name, value);
}

}  // namespace vzt
