/*
 * Carries out the command-line tool's commands on one data module. The constructor builds the
 * module, with an empty library name when offline, then loads the language, resets the module and
 * sets the job before any command runs. Run looks up each command in the command table and
 * connects first for those that need the controller. A parameter write predicts how the value will
 * be stored, then either refuses it under --strict or warns after writing. The probe-disconnected
 * time is handled apart, through two items. Live values come from the refresher, whose passes run
 * while the main thread's queue is processed.
 */
#include "cli/CliSession.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "components/data/ConversionError.h"
#include "components/data/SerialData.h"
#include "components/storage/MemIniData.h"
#include "components/storage/QorRegistryData.h"
#include "cli/CliLanguage.h"
#include "cli/CommandTable.h"
#include "cli/JobOptions.h"
#include "cli/PacketWatch.h"
#include "cli/RecordCommand.h"
#include "cli/ReportCommand.h"
#include "datamodule/StoredValue.h"
#include "configfile/Container.h"
#include "datamodule/DisconnectedTime.h"
#include "datamodule/LivePanel.h"
#include "datamodule/SerialDataModule.h"
#include "platform/Library.h"
#include "platform/MainThread.h"
#include "platform/NumberPattern.h"
#include "platform/NumberText.h"
#include "platform/UserFolders.h"
#include "platform/Utf8Path.h"
#include "recorder/LiveFeed.h"
#include "restorepoints/ConfigurationCompare.h"
#include "datamodule/ParameterWords.h"

namespace vzt {

namespace {

// The unit is added only when the item has one, with a single space between the value and the
// unit.
std::string ValueText(const TQorSerialData& item, double value) {
  std::string text = FloatToText(value);
  if (!item.MeasureUnit.empty()) text += " " + item.MeasureUnit;
  return text;
}

// A value the conversion cannot express shows as not available, with the raw value it
// comes from, never as the conversion's error code.
std::string ShownValue(const TQorSerialData& item, double value, int raw) {
  if (IsConversionError(value)) return "n.d. (raw " + std::to_string(raw) + ")";
  return ValueText(item, value);
}

std::string NumberValue(TQorNumber& item) {
  const double value = item.GetDouble();
  return ShownValue(item, value, item.RawValue());
}

// As the configuration window shows it: a list's entry, a flag byte's ticked boxes.
std::string NumberInWords(TTranslator* translator, TQorNumber& item) {
  const double value = item.GetDouble();
  // Tries the list entry for the converted value first. Failing that, it tries the flag names of
  // the raw value masked to the item's bits. When neither gives words, the plain number with its
  // unit is shown.
  std::string words = ChoiceWords(translator, item.Name(), value);
  if (words.empty()) words = FlagWords(translator, item.Name(), item.RawValue() & item.DataMask());
  return words.empty() ? NumberValue(item) : words;
}

// The entries of a list, for the message that refuses a value none of them offers.
std::string ChoicesText(TTranslator* translator, const std::string& parameter) {
  std::string text;
  // Walks entry numbers from 0 and stops at the first one IsOfferedChoice rejects, joining the
  // entries with ", ".
  for (int entry = 0; IsOfferedChoice(parameter, entry); ++entry)
    text += (text.empty() ? "" : ", ") + ChoiceWords(translator, parameter, entry);
  return text;
}

std::string LimitsText(const CliTexts& texts, const TQorNumber& item) {
  // The minimum is shown bare and the maximum with the unit, so the range reads once with the unit
  // at its end.
  return texts.Get(CliText::LimitsRange, {FloatToText(item.ValueMin()), ValueText(item, item.ValueMax())});
}

// How the value stored differs from the value typed: the texts of both, and the limits.
struct Change {
  StoredValue::Change kind;
  std::string typed, stored, limits;
};

std::string ChangeText(const CliTexts& texts, const std::string& name, const Change& c) {
  // Only the three kinds of change have sentences of their own. Exact and NotWritable fall through
  // to "name: typed". Set rejects NotWritable before any change text is built.
  switch (c.kind) {
    case StoredValue::ClampedToLimit:
      return texts.Get(CliText::BeyondLimits, {name, c.typed, c.limits});
    case StoredValue::ClampedToByte:
      return texts.Get(CliText::BeyondByte, {name, c.typed});
    case StoredValue::RoundedToStep:
      return texts.Get(CliText::OffStep, {name, c.typed});
    case StoredValue::Exact:
    case StoredValue::NotWritable:
      break;
  }
  return name + ": " + c.typed;
}

// With --strict a value that would not be stored as typed is refused before anything is
// written.
int RefuseChange(const CliTexts& texts, const std::string& name, const Change& c) {
  PrintError(texts.Get(CliText::WouldBeStored, {ChangeText(texts, name, c), c.stored}));
  return kExitFailure;
}

// Otherwise the write is reported once made, naming the value stored.
void WarnOfChange(const CliTexts& texts, const std::string& name, const Change& c) {
  PrintWarning(texts.Get(CliText::StoredInstead, {ChangeText(texts, name, c), c.stored}));
}

// The built wave's probe-disconnected time has no item of its own: it is kept in two bytes
// and read and written under this name, as the wave dialog does.
constexpr std::string_view kDisconnectedTimeName = "TempoSondaSconnessa";

bool IsDisconnectedTimeName(std::string_view name) {
  // Compares byte by byte, ignoring case, so "temposondasconnessa" matches too. The sizes are
  // checked first because the three-iterator std::equal reads as many characters from the constant
  // as the name has.
  return name.size() == kDisconnectedTimeName.size() &&
         std::equal(name.begin(), name.end(), kDisconnectedTimeName.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

struct DisconnectedItems {
  TQorNumber* periods;
  TQorNumber* ticks;
  // True only when both items are in the catalogue: the time lives in the two of them together.
  explicit operator bool() const { return periods && ticks; }
};

DisconnectedItems FindDisconnectedItems(TSerialDataModule& module) {
  return {module.Number(kDisconnectedPeriodsItem), module.Number(kDisconnectedTicksItem)};
}

std::string DisconnectedTimeValue(const DisconnectedItems& items) {
  return DisconnectedTimeText(ReadDisconnectedHundredths(*items.periods, *items.ticks)) + " s";
}

int ReportNoDisconnectedItems(const CliTexts& texts) {
  PrintError(texts.Get(CliText::NoDisconnectedTime));
  return kExitFailure;
}

// Runs what is asked of the main thread (the refresher's passes) for that long.
void ProcessFor(std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  // The clock is checked only between 20 ms waits, so the loop can run a little past the requested
  // time.
  while (std::chrono::steady_clock::now() < until)
    MainThread::Instance().WaitAndProcess(std::chrono::milliseconds(20));
}

std::optional<double> ParseUserValue(const std::string& text) {
  // The text is first read as it stands. Failing that, every '.' and ',' becomes the locale's
  // decimal separator and the text is read again. So "2.5" and "2,5" both parse whichever
  // separator the locale uses.
  if (auto v = TextToFloat(text)) return v;
  std::string other = text;
  const char regional = DecimalSeparator();
  for (char& c : other)
    if (c == '.' || c == ',') c = regional;
  return TextToFloat(other);
}

}  // namespace

// ---------------------------------------------------------------- session

CliSession::CliSession(const CliOptions& options)
    : options_(options), host_(stderr, options.quiet) {
  // Listing names needs the catalogue only.
  if (options_.listNames != NameList::None) options_.offline = true;
  // The device goes through the environment, set before the module is built, so the connection
  // library finds it on its first try.
  if (!options_.device.empty()) SetEnvironmentValue("SERQOR_DEVICE", options_.device);
  DataModuleOptions moduleOptions;
  moduleOptions.host = &host_;
  // Offline the module gets no library name; Info then reports "library: none".
  if (options_.offline) moduleOptions.dllName = "";
  module_ = std::make_unique<TSerialDataModule>(moduleOptions);
  SetUpLanguage();
  // texts_ keeps the module's translator, so every later message uses the language SetUpLanguage
  // chose.
  texts_ = CliTexts(module_->Translator());
  // As the program does when its configuration window is created, so that a file saved
  // here matches one saved by the windows.
  module_->ResetAll();
  // The job is the reset module's job with the job fields from the command line applied over it.
  module_->SetJob(JobOfOptions());
  // Built last because it works on the module and the texts made above.
  restore_points_ = std::make_unique<RestorePointCommands>(*module_, texts_, options_.withoutRestorePoint);
}

CliSession::~CliSession() = default;

void CliSession::SetUpLanguage() {
  LoadLanguage(*module_->Translator(), ChosenLanguage(options_.language));
  module_->LoadSharedTexts();
}

int CliSession::Run() {
  // Listing names runs instead of any commands.
  if (options_.listNames != NameList::None) return ListNames();
  for (const CliCommand& c : options_.commands) {
    const CommandRow* row = FindCommand(c.name);
    // The parser already matched every name with the same lookup. A name not found here ends the
    // run with the usage status.
    if (!row) return kExitUsage;
    // Connects only for commands marked as needing the controller, and never offline. An already
    // open link is reused.
    if (row->needsController && !options_.offline && !EnsureConnected()) return kExitFailure;
    const int status = row->run(*this, c);
    // The first status other than OK stops the run and becomes its exit status.
    if (status != kExitOk) return status;
  }
  return kExitOk;
}

int CliSession::Record(const std::string& file, int seconds) {
  const int status = RecordLive(*module_, texts_, file, seconds, options_.offline);
  // The file is remembered only on success, so a later report in the same run uses a recording
  // that was actually written.
  if (status == kExitOk) recorded_ = file;
  return status;
}

int CliSession::Report(const std::string& file) { return WriteReport(*module_, texts_, file, recorded_); }

int CliSession::Restore(const std::string& file, const std::vector<std::string>& only) {
  return restore_points_->LoadVerified(file, RestoreReason::BeforeRestore, only);
}

int CliSession::Verify(const std::string& file) { return restore_points_->Verify(file); }

bool CliSession::EnsureConnected() {
  // Success is judged by LinkOpen, not by ConnectOnUsb's return value. The return value only
  // selects the failure text.
  if (module_->LinkOpen()) return true;
  PreferRememberedAdapter();
  const int result = module_->ConnectOnUsb();
  if (module_->LinkOpen()) {
    // After a link opens, the answering adapter is stored for the next run before the restore
    // points do their after-connect step.
    RememberAnsweringAdapter();
    restore_points_->AfterConnect();
    return true;
  }
  ReportConnectFailure(result);
  return false;
}

void CliSession::ReportConnectFailure(int result) {
  const std::u16string failure = module_->ConnectFailureText(result);
  // A failure text from the module is shown through the host's message box. When there is none,
  // the generic no-controller error is printed.
  if (!failure.empty()) {
    Host& host = host_;
    host.ShowMessageBox(MessageOwner::MainWindow, failure, u"vzt905-cli", MessageIcon::Error);
  } else {
    PrintError(texts_.Get(CliText::NoController));
  }
}

int CliSession::Info() {
  const auto& id = module_->Identification();
  std::printf("controller: %s\n", ControllerDescription(module_->Translator(), module_->IdentificationRecord()).c_str());
  PrintJob(module_->Job());
  if (options_.verbose) {
    std::printf("identification:");
    // Each identification byte is printed as two hex digits, separated by spaces, and only with
    // --verbose.
    for (unsigned char b : id) std::printf(" %02x", b);
    std::printf("\n");
  }
  TQorConnection* connection = module_->QorConnection();
  // Without a loaded library there is no port, device, adapter or version to show, so the report
  // ends after the job.
  if (!connection->LibraryLoaded()) {
    std::printf("port: none\nlibrary: none (offline)\n");
    return kExitOk;
  }
  std::printf("port: %s\n", PortName(module_->LinkPort()).c_str());
  const std::string device = module_->LinkDevice();
  if (!device.empty()) std::printf("device: %s\n", device.c_str());
  // The adapter line appears only when the library can list adapters and one of them matches the
  // link's device.
  if (const auto adapters = Adapters())
    if (const AdapterEntry* adapter = FindAdapterEntry(*adapters, device))
      std::printf("adapter: %s\n", AdapterDescription(*adapter).c_str());
  FILE_VERSION_DATA v{};
  // The version line is printed only when the library reports a version.
  if (connection->GetDllVersion(&v))
    std::printf("library: %u.%u.%u.%u\n", v.major, v.minor, v.release, v.build);
  return kExitOk;
}

std::optional<std::vector<AdapterEntry>> CliSession::Adapters() {
  TQorConnection* connection = module_->QorConnection();
  // LoadDll comes first so the list can be asked for before any connection. Nothing is returned
  // when loading fails or the library gives no text.
  if (!connection->LoadDll()) return std::nullopt;
  const std::optional<std::string> text = connection->AdapterText();
  if (!text) return std::nullopt;
  return ParseAdapterText(*text);
}

int CliSession::Ports() {
  const auto adapters = Adapters();
  if (!adapters) {
    PrintError(texts_.Get(CliText::NoAdapterList));
    return kExitFailure;
  }
  // The adapter used last is marked by comparing addresses, since FindAdapterEntry returns a
  // pointer into this same list.
  const AdapterEntry* used_last = FindAdapterEntry(*adapters, RememberedAdapter());
  for (const AdapterEntry& adapter : *adapters)
    std::printf("%s\n", AdapterLine(adapter, &adapter == used_last).c_str());
  return kExitOk;
}

// A device named with --device or SERQOR_DEVICE is the library's first try anyway.
void CliSession::PreferRememberedAdapter() {
  TQorConnection* connection = module_->QorConnection();
  // When the library cannot load, there is nothing to prefer and nothing is changed.
  if (!connection->LoadDll()) return;
  connection->PreferDevice(RememberedAdapter());
}

// Kept by its stable name where udev made one: the node's name changes with a replug.
void CliSession::RememberAnsweringAdapter() {
  const auto adapters = Adapters();
  if (!adapters) return;
  // When the link's device is not in the list, nothing is remembered.
  const AdapterEntry* adapter = FindAdapterEntry(*adapters, module_->LinkDevice());
  if (adapter) RememberAdapter(adapter->by_id.empty() ? adapter->device : adapter->by_id);
}

int CliSession::Dump(const std::string& format) {
  // "ini" writes the module's configuration text to stdout unchanged. Any other format prints the
  // table.
  if (format == "ini") {
    std::string text;
    if (!module_->ExportConfigurationText(text)) {
      PrintError(texts_.Get(CliText::NoConfigurationText));
      return kExitFailure;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitOk;
  }
  std::printf("%-28s %-46s %s\n", "NAME", "KEY", "VALUE");
  for (Component* c : module_->Components()) {
    // Only numeric parameters appear in the table; other components are skipped.
    auto* n = dynamic_cast<TQorNumber*>(c);
    if (!n) continue;
    std::printf("%-28s %-46s %s\n", n->Name().c_str(), n->FileKeyName.c_str(),
                NumberInWords(module_->Translator(), *n).c_str());
  }
  // The disconnected time is added as its own row with an empty key, and only when both of its
  // items exist.
  if (const DisconnectedItems items = FindDisconnectedItems(*module_))
    std::printf("%-28s %-46s %s\n", std::string(kDisconnectedTimeName).c_str(), "",
                DisconnectedTimeValue(items).c_str());
  return kExitOk;
}

int CliSession::GetDisconnectedTime() {
  const DisconnectedItems items = FindDisconnectedItems(*module_);
  if (!items) return ReportNoDisconnectedItems(texts_);
  std::printf("%s\n", DisconnectedTimeValue(items).c_str());
  return kExitOk;
}

// The same bytes in the same order as the wave dialog's Enter key.
int CliSession::SetDisconnectedTime(const std::string& value) {
  const DisconnectedItems items = FindDisconnectedItems(*module_);
  if (!items) return ReportNoDisconnectedItems(texts_);
  const auto hundredths = ParseDisconnectedHundredths(value);
  if (!hundredths) {
    PrintError(texts_.Get(CliText::NotANumber, {value}));
    return kExitFailure;
  }
  const std::string name(kDisconnectedTimeName);
  // The typed number is kept for messages. When the text does not read as a plain number, the
  // parsed hundredths divided by 100 are used instead: 250 hundredths give 2.5.
  const double typed = ParseUserValue(value).value_or(static_cast<double>(*hundredths) / 100);
  const StoredValue expected = PredictDisconnectedTime(typed, *hundredths);
  // The upper limit shown is the time of kMaxWholePeriods whole periods with no ticks.
  const std::string longest = DisconnectedTimeText(DisconnectedHundredths(kMaxWholePeriods, 0));
  Change change{expected.change, FloatToText(typed) + " s", FloatToText(expected.value) + " s",
                texts_.Get(CliText::LimitsRange, {"0", longest + " s"})};
  const bool changed = expected.change != StoredValue::Exact;
  // Under --strict a predicted change is refused before either byte is written.
  if (changed && options_.strict) return RefuseChange(texts_, name, change);
  if (!WriteDisconnectedHundredths(*items.periods, *items.ticks, *hundredths)) {
    PrintError(texts_.Get(CliText::NotWritten, {name}));
    return kExitFailure;
  }
  // The stored text is read back from the two items after the write, so the message shows what
  // they now hold rather than the prediction.
  change.stored = DisconnectedTimeValue(items);
  if (changed) WarnOfChange(texts_, name, change);
  std::printf("%s = %s\n", name.c_str(), change.stored.c_str());
  return kExitOk;
}

// One name a line: the component names, then the probe-disconnected time, then (for `get`)
// the live values. File keys are left out: their blanks do not suit a shell's completion.
int CliSession::ListNames() {
  if (options_.listNames == NameList::Commands) {
    // Commands and options end the listing early. Parameters and values both go on below.
    for (const CommandRow& row : Commands()) std::printf("%s\n", CompletionLine(row).c_str());
    return kExitOk;
  }
  if (options_.listNames == NameList::Options) {
    // The job's options marked: the completion offers them where a command keeps the job.
    for (const std::string& name : GlobalOptionNames())
      std::printf("%s%s\n", name.c_str(), JobFieldOfOption(name) ? " job" : "");
    return kExitOk;
  }
  // Both kinds list every numeric component and the disconnected time; "values" also adds the
  // packet names.
  for (Component* c : module_->Components())
    if (dynamic_cast<TQorNumber*>(c)) std::printf("%s\n", c->Name().c_str());
  std::printf("%s\n", std::string(kDisconnectedTimeName).c_str());
  if (options_.listNames == NameList::Values)
    for (Component* c : module_->Components())
      if (dynamic_cast<TQorPacketData*>(c)) std::printf("%s\n", c->Name().c_str());
  return kExitOk;
}

void CliSession::RefreshLiveValues() {
  TDataRefresher* refresher = module_->DataRefresher();
  // The refresher is enabled only around one ReloadAll and disabled again, so it does not keep
  // running after a get.
  refresher->SetEnabled(true);
  refresher->ReloadAll();
  refresher->SetEnabled(false);
}

int CliSession::Get(const std::string& name) {
  // The disconnected time is checked first, then parameters, then packets. A name that is both a
  // parameter and a packet prints the parameter.
  if (IsDisconnectedTimeName(name)) return GetDisconnectedTime();
  if (TQorNumber* n = module_->FindParameter(name)) {
    std::printf("%s\n", NumberValue(*n).c_str());
    return kExitOk;
  }
  if (TQorPacketData* p = module_->Packet(name)) {
    // Offline the packet's current value is printed without a refresh.
    if (!options_.offline) RefreshLiveValues();
    const double value = p->GetDouble();
    // A value that converts prints without a unit. A conversion error prints as not available,
    // with its raw value.
    std::printf("%s\n", IsConversionError(value) ? ShownValue(*p, value, p->RawValue()).c_str()
                                                  : FloatToText(value).c_str());
    return kExitOk;
  }
  PrintError(texts_.Get(CliText::NoParameterOrValue, {name}));
  return kExitFailure;
}

int CliSession::Set(const std::string& name, const std::string& value) {
  if (IsDisconnectedTimeName(name)) return SetDisconnectedTime(value);
  TQorNumber* n = module_->FindParameter(name);
  if (!n) {
    PrintError(texts_.Get(CliText::NoParameter, {name}));
    return kExitFailure;
  }
  auto user = ParseUserValue(value);
  // When the text is not a number, it is tried as the words of one of this parameter's list
  // entries.
  if (!user) user = ChoiceByText(module_->Translator(), n->Name(), value);
  if (!user) {
    PrintError(texts_.Get(CliText::NotANumber, {value}));
    return kExitFailure;
  }
  // A list parameter accepts only offered entries unless --raw is given. Parameters that are not
  // lists skip this check.
  if (IsChoiceParameter(n->Name()) && !IsOfferedChoice(n->Name(), *user) && !options_.raw) {
    PrintError(texts_.Get(CliText::NotAChoice, {n->Name(), value, ChoicesText(module_->Translator(), n->Name())}));
    return kExitFailure;
  }
  const StoredValue expected = PredictStoredValue(*n, *user);
  // NotWritable is refused even without --strict, and nothing is written.
  if (expected.change == StoredValue::NotWritable) {
    PrintError(texts_.Get(CliText::NotAValue, {n->Name(), ValueText(*n, *user)}));
    return kExitFailure;
  }
  Change change{expected.change, ValueText(*n, *user), ValueText(*n, expected.value), LimitsText(texts_, *n)};
  const bool changed = expected.change != StoredValue::Exact;
  if (changed && options_.strict) return RefuseChange(texts_, n->Name(), change);
  // SetData gets the value the user gave, not the predicted one. The prediction only decides the
  // warning text.
  if (!n->SetData(*user)) {
    PrintError(texts_.Get(CliText::NotWritten, {n->Name()}));
    return kExitFailure;
  }
  // The warning's stored value is replaced with the item's value read back after the write.
  change.stored = NumberValue(*n);
  if (changed) WarnOfChange(texts_, n->Name(), change);
  std::printf("%s = %s\n", n->Name().c_str(), NumberInWords(module_->Translator(), *n).c_str());
  return kExitOk;
}

int CliSession::Save(const std::string& file) {
  // When the refresher cannot be paused, nothing is saved and the command fails.
  if (!module_->PauseRefresher()) return kExitFailure;
  return module_->Save(file) ? kExitOk : kExitFailure;
}

// The file's job is shown; the fields given on the command line stay the job's.
int CliSession::Load(const std::string& file) {
  // The load's status is returned only after the job step below, which runs whether or not the
  // load succeeded.
  const int status = restore_points_->LoadVerified(file, RestoreReason::BeforeLoad);
  if (const auto& job = module_->LastLoad().job; job && !job->Empty()) {
    PrintMessage(texts_.Get(CliText::JobOfLoadedFile));
    PrintJob(*job);
  }
  // The command line's job fields are applied again over the module's job after the load.
  module_->SetJob(JobOfOptions());
  return status;
}

JobDetails CliSession::JobOfOptions() const {
  // Starts from the module's current job and applies the option fields over it.
  JobDetails job = module_->Job();
  ApplyJobOptions(options_.job, job);
  return job;
}

// Without --all, the connected controller's: connects when a controller can be found.
int CliSession::RestorePoints(bool all) {
  // With --all, or offline, no connection is attempted.
  if (!all && !options_.offline && !EnsureConnected()) return kExitFailure;
  return restore_points_->List(all);
}

// A line for every packet read since the previous one, never the old values again: a lost
// link ends the command with a failure once no packet has come for the bound. Offline the
// values are the program's own, a line each half second.
int CliSession::Live(int count) {
  TDataRefresher* refresher = module_->DataRefresher();
  LiveFeed feed(*module_);
  PacketWatch watch(feed);
  // Offline the refresher stays off and a line is printed every half second.
  refresher->SetEnabled(!options_.offline);
  bool lost = false;
  // Only printed lines count. A half second with no fresh packet prints nothing and asks the watch
  // whether the link is lost, which ends the loop.
  for (int line = 0; line < count && !lost;) {
    ProcessFor(std::chrono::milliseconds(500));
    if (options_.offline || watch.TakeFresh()) {
      PrintLiveLine();
      ++line;
    } else {
      lost = watch.LinkLost();
    }
  }
  // The refresher is disabled and paused on every path. A lost link fails the command even when
  // pausing succeeds; otherwise the pause result decides.
  refresher->SetEnabled(false);
  const bool paused = module_->PauseRefresher();
  if (lost) {
    PrintError(texts_.Get(CliText::LinkLost, {std::to_string(kLinkLostSeconds)}));
    return kExitFailure;
  }
  return paused ? kExitOk : kExitFailure;
}

void CliSession::PrintLiveLine() {
  std::string text;
  for (const LiveValue& value : LivePanelValues()) {
    TQorPacketData* p = module_->Packet(value.item);
    if (!text.empty()) text += " | ";
    // Values are joined with " | ", each written as its caption, a space, and the value in its
    // panel format.
    text += std::string(value.caption) + " " + FormatNumberPattern(value.format, p->GetDouble());
  }
  std::printf("%s\n", text.c_str());
  // Flushed after every line so a pipe sees each line as soon as it is printed.
  std::fflush(stdout);
}

int CliSession::Decrypt(const std::string& file) {
  TextBuffer buffer;
  // A failed decrypt names the file and what went wrong on stderr. On success the plain text goes
  // to stdout unchanged.
  if (const auto r = decrypt(PathFromUtf8(file), buffer); !r) {
    std::fprintf(stderr, "error: %s: %s\n", file.c_str(),
                 std::string(DescribeContainerFault(r.fault)).c_str());
    return kExitFailure;
  }
  std::fwrite(buffer.Text().data(), 1, buffer.Text().size(), stdout);
  return kExitOk;
}

int CliSession::Encrypt(const std::string& plain, const std::string& file) {
  if (const auto r = encrypt(PathFromUtf8(plain), PathFromUtf8(file), host_); !r) {
    std::fprintf(stderr, "error: %s: %s\n", file.c_str(),
                 std::string(DescribeContainerFault(r.fault)).c_str());
    return kExitFailure;
  }
  return kExitOk;
}

// The same comparison as the compare window's: by what a load of each file would write.
int CliSession::Diff(const std::string& a, const std::string& b) {
  std::unique_ptr<ConfigurationFile> files[2];
  const std::string names[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    std::string error;
    // Both files must open. The first that does not ends the command with its error text.
    if (!(files[i] = ConfigurationFile::Open(PathFromUtf8(names[i]), error))) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return kExitFailure;
    }
  }
  TCustomIniFile& first = files[0]->Ini();
  TCustomIniFile& second = files[1]->Ini();
  // Every parameter of the module is compared by the value a load of each file would give it.
  const auto differences = Differences(
      *module_, [&](TQorNumber& item) { return FileValue(item, first); },
      [&](TQorNumber& item) { return FileValue(item, second); });
  for (const ParameterDifference& d : differences) {
    // Each file read by the key a load would take, so the parameter that shares its key
    // is named by the key it would be read from.
    TQorNumber& item = *module_->Number(d.name);
    const std::string keyA = LoadKey(item, first), keyB = LoadKey(item, second);
    // One key when both files read the parameter from the same key, otherwise both keys joined as
    // "a / b".
    const std::string key = keyA == keyB ? keyA : keyA + " / " + keyB;
    std::printf("%s (%s): %s -> %s\n", d.name.c_str(), key.c_str(), d.a.c_str(), d.b.c_str());
  }
  // The count is printed even when it is zero. The command succeeds however many parameters
  // differ.
  PrintMessage(texts_.Get(CliText::ParametersDiffer, {std::to_string(differences.size())}));
  return kExitOk;
}

}  // namespace vzt
