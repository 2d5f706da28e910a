#pragma once

#include <optional>
#include <string>
#include <vector>

#include "datamodule/AdapterList.h"

namespace vzt {

class TQorConnection;

// The USB serial adapters as the windows use them: listed through the communication
// library, the one the controller answered on remembered in the `Adapter` setting the
// command-line tool shares, and tried first at the next connect. The adapter of a link that
// was lost is followed to whatever node it comes back under.
class LinkAdapters {
 public:
  explicit LinkAdapters(TQorConnection& connection) : connection_(connection) {}

  // The adapters plugged in now; nothing with a library that cannot list them.
  std::optional<std::vector<AdapterEntry>> List();
  // Before a connect: the library loaded and told where to look. With a device, it is the
  // only one tried; without, the automatic search, the adapter that answered last first.
  void PrepareConnect(const std::string& device = {});
  // After a connect that opened the link: the adapter it is on is kept and remembered.
  void NoteConnected();
  // The adapter the link is or was last open on; null when it was no adapter or none is known.
  const AdapterEntry* Connected() const { return connected_ ? &*connected_ : nullptr; }

 private:
  std::string FirstToTry();

  TQorConnection& connection_;
  std::optional<AdapterEntry> connected_;
};

}  // namespace vzt
