// Loading a whole configuration into the controller.
//
// The file's values go through the same items, conversions and handlers as a write of
// each would, but against an in-memory copy of the controller read just before. Only then
// are the bytes that changed written to the controller, each once with its final value.
// A load cut short (a cable pulled) leaves every byte either as it was or as the file
// wants it, never a value some handler wrote on the way (the default thresholds that the
// ignition type's rescaling writes before the file's own come).

#include <memory>
#include <mutex>

#include "components/comm/QorConnection.h"
#include "components/data/SerialData.h"
#include "components/storage/MemIniData.h"
#include "configfile/Container.h"
#include "datamodule/ItemFileIo.h"
#include "datamodule/JobSection.h"
#include "datamodule/SerialDataModule.h"
#include "platform/StringResources.h"
#include "languages/TextIds.h"
#include "platform/Utf8Path.h"

namespace vzt {

namespace {

// Puts the in-memory controller in the library link's place for as long as it lives.
class StagedLink {
 public:
  StagedLink(TQorConnection& connection, MemoryLink& memory)
      : connection_(connection), real_(connection.SwapLink(&memory)) {}
  ~StagedLink() { connection_.SwapLink(real_); }
  StagedLink(const StagedLink&) = delete;
  StagedLink& operator=(const StagedLink&) = delete;

 private:
  TQorConnection& connection_;
  TSerialLink* real_;
};

bool IsConfigurationParameter(Component* component) {
  auto* item = dynamic_cast<TQorNumber*>(component);
  return item && !item->ReadOnly;
}

}  // namespace

bool TSerialDataModule::LoadPass(TCustomIniFile& ini, int group, const LoadOptions& options) {
  for (Component* component : Components()) {
    auto* item = dynamic_cast<TQorSerialData*>(component);
    if (!item || item->ReadOnly || item->DataGroup != group) continue;
    if (!options.only.empty() && !options.only.contains(item->Name())) continue;
    const bool keptLimits = item->DisableLimits;
    item->DisableLimits = true;
    const bool ok = ReadItemFromFile(*item, ini);
    item->DisableLimits = keptLimits;
    if (!ok) {
      Message(u"It's impossible to read " + AnsiToWide(item->Name()), Text(Id(TextId::FileErrorCaption)));
      return false;
    }
  }
  return true;
}

bool TSerialDataModule::LoadPasses(TCustomIniFile& ini, const LoadOptions& options) {
  const bool first = LoadPass(ini, 0, options);
  const bool second = LoadPass(ini, 1, options);
  return first && second;
}

void TSerialDataModule::TakeImage(const ControllerImage& image) {
  MemoryLink memory(image);
  StagedLink staged(*connection_, memory);
  staging_ = &memory;
  for (Component* component : Components())
    if (IsConfigurationParameter(component)) static_cast<TQorNumber*>(component)->Load();
  staging_ = nullptr;
}

ControllerImage TSerialDataModule::Commit(const std::vector<LoadStep>& steps, ControllerImage known) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (wait_window_ && wait_window_->IsVisible())
      wait_window_->SetProgress(static_cast<int>(i * 100 / steps.size()), true);
    if (const auto* wait = std::get_if<PlannedWait>(&steps[i])) {
      Wait(wait->ms);
      continue;
    }
    const auto& write = std::get<PlannedWrite>(steps[i]);
    bool written = false;
    {
      std::lock_guard guard(connection_->Lock());
      written = connection_->LinkOpen() && WriteCell(*connection_->Link(), write.cell, write.code, write.value);
    }
    if (!written) {
      last_load_.stop = LoadOutcome::Stop::WriteFailed;
      for (Component* component : Components())
        if (IsConfigurationParameter(component) && CellOf(*static_cast<TQorNumber*>(component)) == write.cell) {
          last_load_.failedParameter = component->Name();
          break;
        }
      return known;
    }
    known[write.cell] = write.value;
  }
  return known;
}

void TSerialDataModule::CountWritten(const std::set<Cell>& touched, const ControllerImage& before,
                                     const ControllerImage& after, const ControllerImage& held) {
  auto same = [](const ControllerImage& a, const ControllerImage& b, const Cell& cell) {
    const auto x = a.find(cell), y = b.find(cell);
    return x != a.end() && y != b.end() && x->second == y->second;
  };
  for (Component* component : Components()) {
    if (!IsConfigurationParameter(component)) continue;
    const Cell cell = CellOf(*static_cast<TQorNumber*>(component));
    if (!touched.contains(cell) || same(before, after, cell)) continue;
    ++last_load_.parameters;
    if (same(held, after, cell)) ++last_load_.parametersWritten;
  }
}

bool TSerialDataModule::LoadIntoController(TCustomIniFile& ini, const LoadOptions& options) {
  const ImageRead read = ReadControllerImage(*this);
  if (!read.image) {
    last_load_.stop = LoadOutcome::Stop::ControllerUnreadable;
    last_load_.failedParameter = read.failedParameter;
    return false;
  }
  // Some parameters start from the controller, a whole file from the defaults (whose
  // handlers' reloads then read the in-memory controller, not the real one).
  if (!options.only.empty()) TakeImage(*read.image);
  MemoryLink memory(*read.image);
  {
    StagedLink staged(*connection_, memory);
    staging_ = &memory;
    if (options.only.empty()) ResetAll();
    last_load_.fileComplete = LoadPasses(ini, options);
    staging_ = nullptr;
  }
  std::set<Cell> touched;
  for (const LoadEvent& event : memory.Journal())
    if (const auto* write = std::get_if<CellWrite>(&event)) touched.insert(write->cell);
  const ControllerImage held = Commit(PlanWrites(memory.Journal(), *read.image, memory.Image()), *read.image);
  CountWritten(touched, *read.image, memory.Image(), held);
  // The items show what the controller holds now, as far as it is known.
  if (last_load_.PartlyWritten()) TakeImage(held);
  return last_load_.Complete();
}

bool TSerialDataModule::RefreshFromController(std::string* failedParameter) {
  const ImageRead read = ReadControllerImage(*this);
  if (!read.image) {
    if (failedParameter) *failedParameter = read.failedParameter;
    return false;
  }
  TakeImage(*read.image);
  return true;
}

bool TSerialDataModule::Load(const std::string& fileName, const LoadOptions& options) {
  last_load_ = {};
  auto buffer = std::make_unique<TextBuffer>();
  if (const auto read = decrypt(PathFromUtf8(fileName), *buffer); !read) {
    last_load_.stop = LoadOutcome::Stop::FileUnreadable;
    // Why first (missing, not ours, damaged): the general sentence alone sends people looking
    // in the wrong place.
    const std::string why = fileName + ": " + std::string(DescribeContainerFault(read.fault));
    Message(AnsiToWide(why) + u"\n" + Text(Id(TextId::FileUnreadable)), Text(Id(TextId::FileErrorCaption)));
    return false;
  }
  last_load_.online = connection_->LinkOpen();
  if (options_.host) options_.host->SetBusyCursor(true);
  OpenWaitWindow(Id(TextId::LoadCaption), Id(TextId::LoadMessage));
  bool ok = false;
  {
    TMemIniData store(&buffer);
    // A file without a job leaves the one typed for this car.
    last_load_.job = ReadJobSection(store);
    if (last_load_.job) job_ = *last_load_.job;
    if (last_load_.online) {
      ok = LoadIntoController(store, options);
    } else {
      // No controller: the values live only in the program.
      if (options.only.empty()) ResetAll();
      last_load_.fileComplete = LoadPasses(store, options);
      ok = last_load_.fileComplete;
    }
  }
  buffer.reset();
  CloseWaitWindow();
  if (options_.host) options_.host->SetBusyCursor(false);
  return ok;
}

}  // namespace vzt
