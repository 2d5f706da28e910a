// Saving and loading whole configurations.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "components/data/SerialData.h"
#include "components/storage/MemIniData.h"
#include "components/storage/ProfileIniFile.h"
#include "configfile/Container.h"
#include "datamodule/ItemFileIo.h"
#include "datamodule/JobSection.h"
#include "datamodule/SerialDataModule.h"
#include "platform/ScratchFile.h"
#include "platform/StringResources.h"
#include "platform/Utf8Path.h"
#include "platform/WholeFile.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// The plain text a save encrypts waits in a scratch file named so.
constexpr const char* kWorkFilePrefix = "_tc";

// A target can be replaced when its folder takes new files and it is not a folder itself
// or write-protected (the read-only attribute of other systems).
bool CanReplace(const std::string& fileName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target = PathFromUtf8(fileName);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (!IsWritablePath(Utf8FromPath(folder))) return false;
  if (!fs::exists(target, ec)) return true;
  return fs::is_regular_file(target, ec) && IsWritablePath(Utf8FromPath(target));
}

std::u16string Widen(std::string_view text) { return AnsiToWide(text); }

// Where the container's own messages go when there is no user interface at all.
class NoMessages : public MessageSink {
 public:
  void ShowMessage(std::u16string_view, std::u16string_view) override {}
};

}  // namespace

MessageSink& TSerialDataModule::Messages() {
  static NoMessages none;
  if (options_.host) return *options_.host;
  return none;
}

bool TSerialDataModule::WriteConfigurationText(const std::string& plainFile,
                                               std::u16string& failures) {
  // The work file lives only until it is encrypted; the encrypted file is the one synced.
  TProfileIniFile ini(plainFile, FileSync::Unsynced);
  const auto& all = Components();
  for (std::size_t i = 0; i < all.size(); ++i) {
    SetProgress(i);
    auto* item = dynamic_cast<TQorSerialData*>(all[i]);
    if (!item || dynamic_cast<TQorPacketData*>(item)) continue;
    if (!WriteItemToFile(*item, ini)) failures += Widen(item->Name()) + u"\n";
  }
  ini.UpdateFile();
  return !ini.Failed();
}

// The job goes into the saved file only: a restore point keeps it in its index entry, so
// that a changed job alone does not make a new point.
bool TSerialDataModule::WriteJob(const std::string& plainFile) {
  TProfileIniFile ini(plainFile, FileSync::Unsynced);
  WriteJobSection(job_, ini);
  return !ini.Failed();
}

bool TSerialDataModule::ExportConfigurationText(std::string& text) {
  ScratchFile plain(kWorkFilePrefix);
  std::u16string failures;
  if (!plain.Created() || !WriteConfigurationText(plain.Path(), failures)) return false;
  std::ifstream in(plain.Path(), std::ios::binary);
  text.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad() && failures.empty();
}

bool TSerialDataModule::Save(const std::string& fileName) {
  // The old file stays until the new one is complete, so it is not deleted first; a
  // target that could not be replaced is refused before anything is written.
  if (!CanReplace(fileName)) {
    Message(Text(Id(TextId::CannotReplace)), Text(Id(TextId::FileErrorCaption)));
    return false;
  }
  if (options_.host) options_.host->SetBusyCursor(true);
  OpenWaitWindow(Id(TextId::SaveCaption), Id(TextId::SaveMessage));

  std::u16string failures;
  bool written = false;
  {
    ScratchFile plain(kWorkFilePrefix);
    if (plain.Created() && WriteConfigurationText(plain.Path(), failures) && WriteJob(plain.Path()))
      written = static_cast<bool>(encrypt(PathFromUtf8(plain.Path()), PathFromUtf8(fileName), Messages()));
    if (!written) Message(Text(Id(TextId::FileUnreadable)), Text(Id(TextId::FileErrorCaption)));
    CloseWaitWindow();
  }
  if (options_.host) options_.host->SetBusyCursor(false);
  if (!failures.empty())
    Message(u"It was impossible to save the following data::\n" + failures,
            Text(Id(TextId::FileErrorCaption)));
  return written && failures.empty();
}

}  // namespace vzt
