/*
 * Helpers that run over a window built from its resource. One copies component names onto the Qt
 * objects; the other links the tab chain from the resource's numbering.
 */
#include "gui/resource/ResourceWidgets.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/Component.h"

namespace vzt {

void NameWidgetsAfterComponents(Component& root) {
  // Only components that are also QObjects get a name; the rest are skipped.
  for (Component* c : root.Components())
    if (auto* object = dynamic_cast<QObject*>(c)) object->setObjectName(QString::fromStdString(c->Name()));
}

void OrderTabsByProperty(QWidget& container) {
  struct Stop {
    int order;
    QWidget* widget;
  };
  std::vector<Stop> stops;
  for (QWidget* child : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QVariant order = child->property("TabOrder");
    if (order.isValid()) stops.push_back({order.toInt(), child});
  }
  // stable_sort keeps children with equal TabOrder numbers in their child order.
  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.order < b.order; });
  // Chains each stop to the next one; with fewer than two stops nothing is set.
  for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1].widget, stops[i].widget);
}

}  // namespace vzt
