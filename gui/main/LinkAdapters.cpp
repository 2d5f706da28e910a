#include "gui/main/LinkAdapters.h"

#include "components/comm/QorConnection.h"

namespace vzt {

std::optional<std::vector<AdapterEntry>> LinkAdapters::List() {
  // Loaded only for the question when nothing else holds the library.
  const bool wasLoaded = connection_.LibraryLoaded();
  if (!connection_.LoadDll()) return std::nullopt;
  const std::optional<std::string> text = connection_.AdapterText();
  if (!wasLoaded) connection_.UnloadDll();
  if (!text) return std::nullopt;
  return ParseAdapterText(*text);
}

void LinkAdapters::PrepareConnect(const std::string& device) {
  if (!connection_.LoadDll()) return;
  connection_.UseDevice(device);
  if (device.empty()) connection_.PreferDevice(FirstToTry());
}

// The adapter of the lost link where it is now, else the one remembered from any run.
std::string LinkAdapters::FirstToTry() {
  if (connected_)
    if (const auto adapters = List())
      if (const AdapterEntry* same = FindSameAdapter(*adapters, *connected_)) return same->device;
  return RememberedAdapter();
}

// Kept by its stable name where udev made one: the node's name changes with a replug.
void LinkAdapters::NoteConnected() {
  connected_.reset();
  const auto adapters = List();
  if (!adapters) return;
  const AdapterEntry* adapter = FindAdapterEntry(*adapters, connection_.LinkDevice());
  if (!adapter) return;
  connected_ = *adapter;
  RememberAdapter(adapter->by_id.empty() ? adapter->device : adapter->by_id);
}

}  // namespace vzt
