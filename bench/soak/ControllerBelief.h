#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Messages.h"

namespace vzt {
class TQorNumber;
class TQorSerialData;
}

namespace vzt::soak {

// What the program believes each configuration byte of the controller holds: every time a
// parameter it listens to tells its controls about a new value (after a read, or after a
// write the library reported done), the byte that value came from or went to. Parameters
// the controller changes on its own are not listened to.
class ControllerBelief final : public Component, public MessageTarget {
 public:
  using Image = std::array<std::uint8_t, 256>;

  void Listen(TQorNumber* parameter);
  LParam Perform(unsigned msg, WParam wparam, LParam lparam) override;
  void Notification(Component* component, Operation operation) override;

  // Each byte whose believed bits differ from the controller's memory, as
  // "address: believed b, holds m"; empty when they agree.
  std::vector<std::string> Differences(const Image& memory) const;
  std::size_t Addresses() const { return masks_.size(); }

 private:
  std::map<int, int> masks_;    // address -> the bits the parameters there own
  std::map<int, int> believed_;  // address -> the byte last seen written or read
  std::map<const TQorSerialData*, TQorNumber*> parameters_;  // by the item the messages name
};

}  // namespace vzt::soak
