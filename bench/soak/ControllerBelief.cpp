/*
 * Records which bits each listened parameter owns and the last byte each one reported, then
 * compares those bits against a snapshot of controller memory. Listen must run before a
 * parameter's data-changed messages are counted. A removal notice drops the parameter, so later
 * messages naming it fall through the lookup and are ignored.
 */
#include "bench/soak/ControllerBelief.h"

#include "components/data/SerialData.h"

namespace vzt::soak {

void ControllerBelief::Listen(TQorNumber* parameter) {
  // Several parameters can share one address, so their masks are combined with OR.
  masks_[parameter->Address] |= parameter->DataMask();
  parameters_[parameter] = parameter;
  parameter->AddNotificationList(this);
}

LParam ControllerBelief::Perform(unsigned msg, WParam wparam, LParam) {
  if (msg != MSG_DATA_CHANGED) return 0;
  // The message names the changed item by wparam, and items never passed to Listen are ignored.
  const auto found = parameters_.find(reinterpret_cast<const TQorSerialData*>(wparam));
  if (found == parameters_.end()) return 0;
  believed_[found->second->Address] = found->second->RawValue() & 0xFF;
  return 0;
}

void ControllerBelief::Notification(Component* component, Operation operation) {
  if (operation == Operation::opRemove)
    std::erase_if(parameters_, [component](const auto& p) { return p.second == component; });
  Component::Notification(component, operation);
}

std::vector<std::string> ControllerBelief::Differences(const Image& memory) const {
  std::vector<std::string> differences;
  for (const auto& [address, byte] : believed_) {
    // Every believed address came from a listened parameter, which set a mask here, so at() finds
    // it.
    const int mask = masks_.at(address);
    const int held = memory[static_cast<std::size_t>(address)];
    // Only owned bits are compared, so a bit that no parameter owns never counts as a difference.
    if ((byte & mask) != (held & mask))
      differences.push_back(std::to_string(address) + ": believed " + std::to_string(byte & mask) +
                            ", holds " + std::to_string(held & mask));
  }
  return differences;
}

}  // namespace vzt::soak
