/*
 * Loads the communication library and its factory functions, and keeps at most one link object
 * made with them, destroying the previous one before each new one and at unload.
 */
#include "bench/soak/LinkLibrary.h"

namespace vzt::soak {

bool LinkLibrary::Load(std::string& error) {
  if (!library_.Load("SerQorDL.dll")) {
    error = "cannot load the communication library: " + library_.Error();
    return false;
  }
  create_ = library_.Function<CreateClassInstanceFn>(kCreateClassInstanceExport);
  destroy_ = library_.Function<DestroyClassInstanceFn>(kDestroyClassInstanceExport);
  device_ = library_.Function<GetLinkDeviceFn>(kGetLinkDeviceExport);
  // The device query may be missing; only creation and destruction are required.
  if (!create_ || !destroy_) error = "the communication library lacks its exports";
  return create_ && destroy_;
}

TSerialLink* LinkLibrary::Renew() {
  if (link_) destroy_(link_);
  link_ = create_ ? create_() : nullptr;
  return link_;
}

void LinkLibrary::Unload() {
  if (link_ && destroy_) destroy_(link_);
  link_ = nullptr;
  library_.Free();
}

}  // namespace vzt::soak
