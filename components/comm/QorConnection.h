#pragma once

#include <optional>
#include <string>

#include "components/comm/SerialLink.h"
#include "platform/Component.h"
#include "platform/CriticalSection.h"
#include "platform/Library.h"

namespace vzt {

// Owns the serial communication library: loads it on first use, checks its version,
// creates and destroys the link object, and owns the lock that serialises transfers.
// It never opens the controller link itself.
class TQorConnection : public Component {
 public:
  explicit TQorConnection(Component* owner = nullptr);
  ~TQorConnection() override;

  bool LoadDll();
  void UnloadDll();
  bool GetDllVersion(FILE_VERSION_DATA* version);
  bool ControllaVersioneDll();

  // Puts a link object of the caller's in place of a library (tests and in-process links),
  // with the device query of such a library if it has one. The connection counts as loaded;
  // unloading closes or releases the link, never frees it.
  void AttachLink(TSerialLink* link, GetLinkDeviceFn device = nullptr,
                  ForgetLinkCacheFn forget = nullptr);

  // The device the link has open or, with none open, the device of the last failed open;
  // empty without a library, or with a library that cannot tell.
  std::string LinkDevice() const;
  // Makes the link's next reads ask the controller, not bytes it kept from earlier
  // transfers; nothing with a library that keeps none.
  void ForgetLinkCache();
  // The machine's USB serial adapters as the library lists them (one a line, fields
  // tab-separated); nothing without a library or with one that cannot list them.
  std::optional<std::string> AdapterText() const;
  // The device the link tries first when it searches; ignored by libraries that cannot.
  void PreferDevice(const std::string& device);
  // The one device the link's next searches try; a library that cannot limit its search
  // tries it first instead.
  void UseDevice(const std::string& device);
  // Whether the library is loaded and its link open.
  bool LinkOpen() const;

  // Puts another link in the loaded library's place until it is put back, and returns the
  // one it replaced; the data module works a load out against an in-memory controller so.
  // Nothing happens (null) while no library is loaded.
  TSerialLink* SwapLink(TSerialLink* link);

  bool LibraryLoaded() const { return loaded_; }
  // Null unless the library is loaded.
  TSerialLink* Link() const { return link_; }
  CriticalSection& Lock() { return lock_; }

  bool AutoLoadLibrary() const { return auto_load_library_; }
  void SetAutoLoadLibrary(bool value) { auto_load_library_ = value; }
  const std::string& DllName() const { return dll_name_; }
  // Ignored while the library is loaded.
  void SetDllName(const std::string& name);

  bool SetProperty(std::string_view name, const PropertyValue& value) override;

 private:
  void ForgetEntryPoints();

  TSerialLink* link_ = nullptr;
  bool auto_load_library_ = true;
  std::string dll_name_ = "SerQorDL.dll";
  bool loaded_ = false;
  CreateClassInstanceFn create_ = nullptr;
  DestroyClassInstanceFn destroy_ = nullptr;
  GetDLLVersionFn get_version_ = nullptr;
  GetLinkDeviceFn get_device_ = nullptr;  // optional
  ForgetLinkCacheFn forget_cache_ = nullptr;  // optional
  ListSerialAdaptersFn list_adapters_ = nullptr;  // optional
  PreferLinkDeviceFn prefer_device_ = nullptr;  // optional
  UseLinkDeviceFn use_device_ = nullptr;  // optional
  Library library_;
  CriticalSection lock_;
};

}  // namespace vzt
