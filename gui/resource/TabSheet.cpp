/*
 * A page widget that joins a TPageControl as one of its tabs. SetPageControl moves the page
 * between controls: it removes the old tab, the free notification and the parent, then adds the
 * page to the new control. The caption is kept in caption_ so it can be given when the tab is
 * added. Notification clears the pointer when the control goes away first, so the destructor's
 * detach then does nothing.
 */
#include "gui/resource/TabSheet.h"

#include "components/controls/WidgetProperties.h"
#include "gui/resource/PageControl.h"

namespace vzt {

TTabSheet::TTabSheet(Component* owner) : QWidget(nullptr), Component(owner) {}

TTabSheet::~TTabSheet() {
  // Leaves the control before destruction, so its tab does not outlive the page.
  SetPageControl(nullptr);
  DestroyComponents();
}

void TTabSheet::SetPageControl(TPageControl* pageControl) {
  // Setting the same control again does nothing, so the page never gets a second tab.
  if (pageControl == page_control_) return;
  if (page_control_) {
    // This must run before the pointer changes, because PageIndex looks the page up in the old
    // control.
    page_control_->removeTab(PageIndex());
    RemoveFreeNotification(page_control_);
    // removeTab does not delete the page; clearing the parent takes it out of the old control's
    // widget tree.
    setParent(nullptr);
  }
  page_control_ = pageControl;
  if (page_control_) {
    FreeNotification(page_control_);
    page_control_->addTab(this, caption_);
  }
}

void TTabSheet::SetCaption(const QString& caption) {
  caption_ = caption;
  // Before the page joins a control, the caption is only stored, and addTab uses it later.
  if (page_control_) page_control_->setTabText(PageIndex(), caption);
}

int TTabSheet::PageIndex() const { return page_control_ ? page_control_->indexOf(this) : -1; }

void TTabSheet::Notification(Component* component, Operation operation) {
  if (operation == Operation::opRemove && component == page_control_) page_control_ = nullptr;
  Component::Notification(component, operation);
}

bool TTabSheet::SetProperty(std::string_view name, const PropertyValue& value) {
  if (name == "PageControl") return ReferenceProperty(&TTabSheet::SetPageControl)(*this, value);
  if (name == "Caption") {
    QString text;
    if (!PropertyAsText(value, text)) return false;
    SetCaption(text);
    return true;
  }
  if (auto taken = ApplyWidgetProperty(*this, name, value)) return *taken;
  return Component::SetProperty(name, value);
}

}  // namespace vzt
