/*
 * Loads the serial communication library and keeps its entry points and link object for the rest
 * of the program. LoadDll resolves every export, but needs only the create, destroy and version
 * ones plus an accepted version before it creates the link. On any failure it forgets the entry
 * points and frees the library, and UnloadDll undoes a load in the same way. Each optional entry
 * point, when absent, gives an empty answer or a fallback. The lock is held around calls that
 * replace, clear or unload the link, so they do not interleave with transfers that take the same
 * lock.
 */
#include "QorConnection.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace vzt {

namespace {

constexpr std::uint32_t kMinMajor = 4, kMinMinor = 9, kMinRelease = 3;

// Compared field by field, major first. For example, 4.10.0 is accepted because 10 > 9, 4.9.2 is
// refused, and 5.0.0 is accepted whatever its minor and release.
bool VersionAccepted(const FILE_VERSION_DATA& v) {
  if (v.major != kMinMajor) return v.major > kMinMajor;
  if (v.minor != kMinMinor) return v.minor > kMinMinor;
  return v.release >= kMinRelease;
}

}  // namespace

TQorConnection::TQorConnection(Component* owner) : Component(owner) {}

TQorConnection::~TQorConnection() { UnloadDll(); }

void TQorConnection::SetDllName(const std::string& name) {
  // A new name while loaded is ignored, because the kept entry points belong to the library loaded
  // under the old name.
  if (!loaded_) dll_name_ = name;
}

bool TQorConnection::LoadDll() {
  if (loaded_) return true;
  if (library_.Load(dll_name_)) {
    create_ = library_.Function<CreateClassInstanceFn>(kCreateClassInstanceExport);
    destroy_ = library_.Function<DestroyClassInstanceFn>(kDestroyClassInstanceExport);
    get_version_ = library_.Function<GetDLLVersionFn>(kGetDLLVersionExport);
    get_device_ = library_.Function<GetLinkDeviceFn>(kGetLinkDeviceExport);
    forget_cache_ = library_.Function<ForgetLinkCacheFn>(kForgetLinkCacheExport);
    list_adapters_ = library_.Function<ListSerialAdaptersFn>(kListSerialAdaptersExport);
    prefer_device_ = library_.Function<PreferLinkDeviceFn>(kPreferLinkDeviceExport);
    use_device_ = library_.Function<UseLinkDeviceFn>(kUseLinkDeviceExport);
    // The device, cache, adapter and preference exports may stay null; only these three and the
    // version check decide the load.
    if (create_ && destroy_ && get_version_ && ControllaVersioneDll()) {
      link_ = create_();
      if (link_) {
        loaded_ = true;
        return true;
      }
    }
    // A library that lacks a required export, is too old or creates no link is released here, and
    // loaded_ stays false.
    ForgetEntryPoints();
    library_.Free();
  }
  link_ = nullptr;
  return false;
}

void TQorConnection::AttachLink(TSerialLink* link, GetLinkDeviceFn device,
                                ForgetLinkCacheFn forget) {
  // An attached link replaces any loaded library. A null link leaves the connection unloaded.
  UnloadDll();
  if (!link) return;
  link_ = link;
  get_device_ = device;
  forget_cache_ = forget;
  loaded_ = true;
}

std::string TQorConnection::LinkDevice() const {
  if (!loaded_ || !get_device_) return {};
  // Two calls are made: the first, with no buffer, returns the length, and the second fills a
  // buffer one character longer for the terminator.
  const int length = get_device_(link_, nullptr, 0);
  if (length <= 0) return {};
  std::string device(static_cast<std::size_t>(length) + 1, '\0');
  const int again = get_device_(link_, device.data(), static_cast<int>(device.size()));
  // The answer may not grow between the two calls; if it did, keep what fitted.
  device.resize(std::min(static_cast<std::size_t>(std::max(again, 0)), device.size() - 1));
  return device;
}

std::optional<std::string> TQorConnection::AdapterText() const {
  if (!loaded_ || !list_adapters_) return std::nullopt;
  const int length = list_adapters_(nullptr, 0);
  // A library that lists nothing gives empty text, while a missing library or list export gives no
  // value at all.
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  // An adapter plugged in between the two calls may lengthen the text: keep what fitted.
  const int again = list_adapters_(text.data(), static_cast<int>(text.size()));
  text.resize(std::min(static_cast<std::size_t>(std::max(again, 0)), text.size() - 1));
  return text;
}

void TQorConnection::PreferDevice(const std::string& device) {
  if (loaded_ && prefer_device_) prefer_device_(link_, device.c_str());
}

void TQorConnection::UseDevice(const std::string& device) {
  if (!loaded_) return;
  // Without a use-device export, the device is only preferred, so the search may still try others.
  if (use_device_)
    use_device_(link_, device.c_str());
  else
    PreferDevice(device);
}

void TQorConnection::ForgetLinkCache() {
  if (!loaded_ || !forget_cache_) return;
  // The lock keeps the cache from being cleared while a transfer such as the refresh thread's
  // Fetch is using the link.
  std::lock_guard guard(lock_);
  forget_cache_(link_);
}

TSerialLink* TQorConnection::SwapLink(TSerialLink* link) {
  if (!loaded_ || !link) return nullptr;
  std::lock_guard guard(lock_);
  // The returned link must be swapped back later, since unloading acts only on the link in place
  // at that time.
  return std::exchange(link_, link);
}

bool TQorConnection::LinkOpen() const { return loaded_ && link_ && link_->IsOpen() != 0; }

void TQorConnection::UnloadDll() {
  if (!loaded_) return;
  std::lock_guard guard(lock_);
  // An open link is closed and any other is released. Only then is it destroyed through destroy_,
  // which an attached link lacks because AttachLink cleared the entry points, so an attached link
  // is never destroyed.
  if (link_->IsOpen() != 0)
    link_->Close();
  else
    link_->ReleaseLink();
  if (destroy_) destroy_(link_);
  link_ = nullptr;
  ForgetEntryPoints();
  library_.Free();
  loaded_ = false;
}

bool TQorConnection::GetDllVersion(FILE_VERSION_DATA* version) {
  if (!loaded_ || !version || !get_version_) return false;
  return get_version_(version);
}

// Called during LoadDll before loaded_ is set, so it calls get_version_ directly. GetDllVersion
// would refuse at that point.
bool TQorConnection::ControllaVersioneDll() {
  if (!get_version_) return false;
  FILE_VERSION_DATA v{};
  if (!get_version_(&v)) return false;
  return VersionAccepted(v);
}

void TQorConnection::ForgetEntryPoints() {
  create_ = nullptr;
  destroy_ = nullptr;
  get_version_ = nullptr;
  get_device_ = nullptr;
  forget_cache_ = nullptr;
  list_adapters_ = nullptr;
  prefer_device_ = nullptr;
  use_device_ = nullptr;
}

bool TQorConnection::SetProperty(std::string_view name, const PropertyValue& value) {
  static const PropertyTable<TQorConnection> properties = {
      {"AutoLoadLibrary", BoolProperty(&TQorConnection::SetAutoLoadLibrary)},
      {"DllName", StringProperty(&TQorConnection::SetDllName)},
  };
  // Unknown names go to the base component.
  if (auto taken = properties.Apply(*this, name, value)) return *taken;
  return Component::SetProperty(name, value);
}

}  // namespace vzt
