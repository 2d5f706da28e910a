#pragma once

#include <string>

#include "components/comm/SerialLink.h"
#include "platform/Library.h"

namespace vzt::soak {

// The communication library as the program loads it, holding one link object at a time,
// destroyed through the library; a new one for every connection, as the program does.
class LinkLibrary {
 public:
  LinkLibrary() = default;
  ~LinkLibrary() { Unload(); }
  LinkLibrary(const LinkLibrary&) = delete;
  LinkLibrary& operator=(const LinkLibrary&) = delete;

  bool Load(std::string& error);
  void Unload();
  // Destroys the link object there is and makes a new one; null when that fails.
  TSerialLink* Renew();
  GetLinkDeviceFn DeviceQuery() const { return device_; }

 private:
  Library library_;
  TSerialLink* link_ = nullptr;
  CreateClassInstanceFn create_ = nullptr;
  DestroyClassInstanceFn destroy_ = nullptr;
  GetLinkDeviceFn device_ = nullptr;
};

}  // namespace vzt::soak
