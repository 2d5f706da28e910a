#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "restorepoints/RestorePoint.h"

namespace vzt {

struct RestorePointRequest {
  RestoreReason reason = RestoreReason::Connect;
  std::string identification;  // hex, see IdentificationHex
  std::string port;
  std::string version;
  std::string configurationText;  // the plain text a save encrypts
  JobDetails job;
};

struct StoreOutcome {
  enum class Kind { Stored, SameAsNewest, Skipped, Failed };
  Kind kind = Kind::Failed;
  std::filesystem::path file;  // the configuration file stored or found the same
  std::string error;           // why it failed, in English
};

// The restore points on disk: <root>/<identification hex>/, one encrypted configuration
// file and one plain index entry per point, the newest `keep` of each controller kept.
// "Newest" goes by the number each entry carries (one past the highest in the folder), not
// by the clock, which can be put back; entries from before numbering come first, by time.
// Only files named as this store names them are ever removed.
class RestorePointStore {
 public:
  static constexpr std::size_t kKeep = 100;

  explicit RestorePointStore(std::filesystem::path root, std::size_t keep = kKeep);

  // $XDG_DATA_HOME/vzt905/restore-points, or ~/.local/share/vzt905/restore-points; empty
  // when neither is set.
  static std::filesystem::path DefaultRoot();
  const std::filesystem::path& Root() const { return root_; }

  // Keeps the configuration, unless it equals the newest point of that controller (then
  // only that point's time moves to now, and its job becomes the request's, if it has one). Every file appears whole or not at all.
  StoreOutcome Store(const RestorePointRequest& request,
                     std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

  // Newest first.
  std::vector<RestorePoint> List(std::string_view identification) const;
  // Each controller's points newest first, the controllers interleaved by time.
  std::vector<RestorePoint> ListAll() const;

 private:
  std::filesystem::path FolderOf(std::string_view identification) const;
  // Removes the oldest points beyond keep_, never the one just stored.
  void Prune(const std::filesystem::path& folder, const std::filesystem::path& stored) const;

  std::filesystem::path root_;
  std::size_t keep_;
};

}  // namespace vzt
