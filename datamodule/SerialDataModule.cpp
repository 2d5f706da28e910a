/*
 * Builds its components from a resource, binds the handlers the resource names through Method, and
 * keeps the connection, refresher and translator it finds among them. Connect loads the library,
 * identifies the controller, opens the link only for an accepted one, then reads every item and
 * activates the live ones; any other outcome unloads the library again. ReadAll, ResetAll,
 * ClearLiveValues and RefreshControls walk all components in order and act on the serial-data
 * items among them. The handlers keep dependent items consistent: the ignition type sets the RPM
 * scale, the sensor type the TPS scale, and the actuator limits the default position's range.
 * While staging_ is set, the handlers' waits are noted on it instead of slept.
 */
#include "SerialDataModule.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <map>

#include "components/comm/DataRefresher.h"
#include "components/comm/QorConnection.h"
#include "components/data/SerialData.h"
#include "components/translator/Translator.h"
#include "datamodule/Catalogue.h"
#include "platform/MainThread.h"
#include "platform/NumberText.h"
#include "platform/Resource.h"
#include "platform/StringResources.h"
#include "platform/Timing.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// How long PauseRefresher polls for the refresher to report itself disabled before giving up.
constexpr std::uint32_t kPauseTimeoutMs = 2000;
constexpr int kRpmItemsCount = 5;
// The items whose CoeffB SetRpmConstant replaces whenever the ignition type is read or written.
constexpr const char* kRpmItems[kRpmItemsCount] = {"ValoreGiri", "GiriPerCambio", "GiriSbananata",
                                                   "GiriCutOff", "GiriFuoriGiri"};
// DefaultAcquisitoGetData colours the default position yellow once a default has been acquired
// (nonzero), aqua otherwise.
constexpr std::uint32_t kYellow = 0xFFFF00, kAqua = 0x00FFFF;

// Shared text ids.
void SignedMagnitudeToUser(Component*, int ecu, double& user) {
  // Bytes below 128 are positive as they stand; 128 and above are negated magnitudes: ecu 130
  // gives user -2, and ecu 128 gives 0.
  user = ecu < 128 ? ecu : 128 - ecu;
}

void SignedMagnitudeToEcu(Component*, double user, int& ecu) {
  // The inverse of SignedMagnitudeToUser for whole values: user -2 gives 128 - (-2) = 130, which
  // reads back as -2.
  ecu = user >= 0 ? TruncateToInt(user) : TruncateToInt(128 - user);
}

// Flips bit 4 in both directions, so each converter undoes the other: ecu 0x13 shows as 0x03, and
// 0x03 is written back as 0x13.
void FlagConfigurazione3ToUser(Component*, int ecu, double& user) { user = ecu ^ 0x10; }

void FlagConfigurazione3ToEcu(Component*, double user, int& ecu) { ecu = TruncateToInt(user) ^ 0x10; }

}  // namespace

TSerialDataModule::TSerialDataModule(DataModuleOptions options)
    : Component(nullptr), options_(std::move(options)) {
  // Without a wait function from the caller, the handlers really sleep.
  if (!options_.wait) options_.wait = &SleepMs;
  SetName("SerialDataModule");
  // The resource creates the items and resolves each handler name through Method, so every name it
  // uses must appear there.
  LoadResource(*this, SerialDataModuleResource(
                          {options_.dllName, [this](const std::string& n) { return Method(n); }}));
  // Each of these is null when the resource made no component of that name and class.
  connection_ = dynamic_cast<TQorConnection*>(FindComponent("QorConnection"));
  refresher_ = dynamic_cast<TDataRefresher*>(FindComponent("DataRefresher"));
  translator_ = dynamic_cast<TTranslator*>(FindComponent("Translator"));
}

TSerialDataModule::~TSerialDataModule() {
  // The wait window goes first; Disconnect then closes the link and leaves the refresher enabled,
  // and only after that are the connection and refresher destroyed with the other components.
  wait_window_.reset();
  Disconnect(true);
  DestroyComponents();
}

MethodRef TSerialDataModule::Method(const std::string& name) {
  using Handler = void (TSerialDataModule::*)(Component*);
  // Built once and shared by every instance; the returned event binds the member pointer to this
  // instance.
  static const std::map<std::string, Handler, std::less<>> notify = {
      {"TipoAccensioneGetData", &TSerialDataModule::TipoAccensioneGetData},
      {"TipoAccensioneSetData", &TSerialDataModule::TipoAccensioneSetData},
      {"TipoCambioSetData", &TSerialDataModule::TipoCambioSetData},
      {"TipoTPSSetData", &TSerialDataModule::TipoTPSSetData},
      {"TipoSondaLambdaSetData", &TSerialDataModule::TipoSondaLambdaSetData},
      {"MaxAperturaAttuatoreSetData", &TSerialDataModule::MaxAperturaAttuatoreSetData},
      {"FlagConfigurazioneSetData", &TSerialDataModule::FlagConfigurazioneSetData},
      {"RifLambdaAlMinimoSetData", &TSerialDataModule::RifLambdaAlMinimoSetData},
      {"DefaultAcquisitoGetData", &TSerialDataModule::DefaultAcquisitoGetData},
      {"ValorePosizioneDefaultGetData", &TSerialDataModule::ValorePosizioneDefaultGetData},
      {"ValoreGiriGetData", &TSerialDataModule::ValoreGiriGetData},
      {"FasciaLambdaGetData", &TSerialDataModule::FasciaLambdaGetData},
      {"FasciaTPSGetData", &TSerialDataModule::FasciaTPSGetData},
  };
  if (auto it = notify.find(name); it != notify.end()) {
    Handler h = it->second;
    return {name, TNotifyEvent([this, h](Component* sender) { (this->*h)(sender); })};
  }
  // The converters are free functions that ignore the component they are given.
  if (name == "PosizioneASondaFreddaConvertToUser")
    return {name, TConvertToUserEvent(&SignedMagnitudeToUser)};
  if (name == "PosizioneASondaFreddaConvertToEcu")
    return {name, TConvertToEcuEvent(&SignedMagnitudeToEcu)};
  if (name == "FlagConfigurazione3ConvertToUser")
    return {name, TConvertToUserEvent(&FlagConfigurazione3ToUser)};
  if (name == "FlagConfigurazione3ConvertToEcu")
    return {name, TConvertToEcuEvent(&FlagConfigurazione3ToEcu)};
  // A name with no handler or converter yields an empty any.
  return {name, std::any()};
}

// ---------------------------------------------------------------- lookups

TQorNumber* TSerialDataModule::Number(std::string_view name) const {
  return dynamic_cast<TQorNumber*>(FindComponent(name));
}

TQorPacketData* TSerialDataModule::Packet(std::string_view name) const {
  return dynamic_cast<TQorPacketData*>(FindComponent(name));
}

TQorNumber* TSerialDataModule::FindParameter(std::string_view nameOrKey) const {
  // An exact component name wins; only then are the items searched by file key, letters compared
  // without case, and the first match in component order is returned.
  if (TQorNumber* byName = Number(nameOrKey)) return byName;
  auto sameText = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::toupper(static_cast<unsigned char>(x)) ==
                    std::toupper(static_cast<unsigned char>(y));
           });
  };
  for (Component* c : Components())
    if (auto* n = dynamic_cast<TQorNumber*>(c); n && sameText(n->FileKeyName, nameOrKey)) return n;
  return nullptr;
}

// ---------------------------------------------------------------- helpers

void TSerialDataModule::Wait(std::uint32_t ms) {
  // While a load is worked out in memory, nothing sleeps; the staging link only records the wait.
  if (staging_)
    staging_->NoteWait(ms);
  else
    options_.wait(ms);
}

std::u16string TSerialDataModule::Text(int id) {
  // Without a translator every text is empty.
  return translator_ ? translator_->GetString(id, 0) : std::u16string();
}

MessageResult TSerialDataModule::Message(const std::u16string& text, const std::u16string& caption) {
  // Without a host nothing is shown and the answer counts as Ok.
  if (!options_.host) return MessageResult::Ok;
  return options_.host->ShowMessageBox(MessageOwner::Application, text, caption, MessageIcon::Error);
}

void TSerialDataModule::LoadSharedTexts() {
  texts_.TextConnected = Text(Id(TextId::Connected));
  texts_.TextNotConnected = Text(Id(TextId::NotConnected));
  texts_.TextConnectFailed1 = Text(Id(TextId::ConnectFailed1));
  texts_.TextConnectFailed2 = Text(Id(TextId::ConnectFailed2));
  texts_.TextWaitCaption = Text(Id(TextId::WaitCaption));
  texts_.TextWaitLabel = Text(Id(TextId::WaitLabel));
  texts_.TextCompleted = Text(Id(TextId::Completed));
  texts_.TextEraseConfirm = Text(Id(TextId::EraseConfirm));
  texts_.TextWrongEcu = Text(Id(TextId::WrongController));
}

void TSerialDataModule::OpenWaitWindow(const std::u16string& caption, const std::u16string& message) {
  if (!options_.host) return;
  wait_window_ = options_.host->CreateWaitWindow();
  // The host may decline to make a window; every call that uses wait_window_ checks it first.
  if (!wait_window_) return;
  wait_window_->SetCompletedText(texts_.TextCompleted);
  wait_window_->StartAnimation();
  wait_window_->SetCaption(caption);
  wait_window_->SetMessage(message);
  wait_window_->SetProgress(0, true);
  wait_window_->Show();
}

void TSerialDataModule::OpenWaitWindow(int captionId, int messageId) {
  OpenWaitWindow(Text(captionId), Text(messageId));
}

void TSerialDataModule::CloseWaitWindow() { wait_window_.reset(); }

void TSerialDataModule::SetProgress(std::size_t index) {
  if (wait_window_ && wait_window_->IsVisible())
    wait_window_->SetProgress(static_cast<int>(index * 100 / Components().size()), true);
}

void TSerialDataModule::LinkMessage(unsigned msg, WParam wparam, LParam lparam) {
  // Only the library's progress message is passed on, and only while a wait window is open.
  if (msg == MSG_LINK_PROGRESS && wait_window_)
    wait_window_->LinkProgress(static_cast<unsigned>(wparam), static_cast<long>(lparam));
}

// ---------------------------------------------------------------- routines

void TSerialDataModule::ReadAll() {
  const auto& all = Components();
  for (std::size_t i = 0; i < all.size(); ++i) {
    SetProgress(i);
    if (auto* item = dynamic_cast<TQorSerialData*>(all[i])) item->Load();
  }
}

void TSerialDataModule::ActivateLiveItems() {
  const auto& all = Components();
  // Live items are activated from the last component back to the first.
  for (std::size_t i = all.size(); i-- > 0;)
    if (auto* live = dynamic_cast<TQorPacketData*>(all[i])) live->SetActive(true);
}

void TSerialDataModule::ResetAll() {
  // The whole walk runs twice; each reset runs with DisableLimits set so a default outside the
  // item's current limits is still taken.
  for (int pass = 0; pass < 2; ++pass) {
    for (Component* c : Components()) {
      auto* item = dynamic_cast<TQorSerialData*>(c);
      if (!item) continue;
      item->DisableLimits = true;
      item->ResetDefault(false);
      item->DisableLimits = false;
    }
  }
}

void TSerialDataModule::ClearLiveValues() {
  for (Component* c : Components()) {
    auto* item = dynamic_cast<TQorSerialData*>(c);
    if (!item) continue;
    item->DisableLimits = true;
    if (auto* live = dynamic_cast<TQorPacketData*>(item)) {
      // The value is cleared as a raw zero with no transformation applied, then the item gets its
      // own transformation back.
      const TransformationType kept = live->Transformation();
      live->SetTransformationType(ttNone);
      live->InitData(0);
      live->SetTransformationType(kept);
    }
    item->DisableLimits = false;
  }
}

void TSerialDataModule::RefreshControls() {
  for (Component* c : Components())
    if (auto* item = dynamic_cast<TQorSerialData*>(c)) item->NotifyData(MSG_DATA_CHANGED, 0, 0);
}

bool TSerialDataModule::PauseRefresher() {
  // The refresher is asked to stop, then polled until it reports itself disabled.
  refresher_->SetEnabled(false);
  const std::uint32_t start = GetTickCount();
  while (refresher_->GetEnabled()) {
    // After 2000 ms the refresher still counts as running; the error is shown and the caller must
    // not go on as if it were paused.
    if (TicksSince(start, GetTickCount()) >= kPauseTimeoutMs) {
      Message(u"Error: it's impossible to suspend the thread (33)", u"Comunication Error");
      return false;
    }
    // Lets a pass the thread is waiting for run, without sleeping the full poll away.
    MainThread::Instance().WaitAndProcess(std::chrono::milliseconds(1));
  }
  return true;
}

void TSerialDataModule::Disconnect(bool refresherEnabled) {
  // With no library loaded there is no link to close; the refresher is set either way.
  if (connection_ && connection_->LibraryLoaded()) {
    connection_->Link()->Close();
    connection_->UnloadDll();
  }
  if (refresher_) refresher_->SetEnabled(refresherEnabled);
}

TSerialDataModule::Identity TSerialDataModule::Identify(int port, int options,
                                                       const ConnectRequest& request) {
  TSerialLink* link = connection_->Link();
  // Port and mode must be chosen between SetupBegin and SetupEnd, before the identification is
  // read.
  link->SetupBegin(0);
  link->SelectPort(port);
  if ((options & kConnectAlternateMode) != 0)
    link->UseAlternateMode();
  else
    link->UseDefaultMode();
  link->SetupEnd(0);

  std::array<unsigned char, LINK_IDENTIFICATION_SIZE> record{};
  if (!link->ReadIdentification(record.data())) return Identity::NoAnswer;
  // The record is kept even when it is refused or judged wrong, and its first six bytes become
  // identification_.
  identification_record_ = record;
  std::copy_n(record.begin(), identification_.size(), identification_.begin());
  // The request's check sees the record before the kind byte is judged, so it can refuse any
  // controller.
  if (request.acceptController && !request.acceptController(record)) return Identity::Refused;
  if (record[0] != 8) return Identity::WrongKind;
  // Layout 3 keeps the pair in bytes 4 and 5, every other layout in bytes 1 and 2.
  const bool layout3 = record[1] == 3;
  const unsigned char first = layout3 ? record[4] : record[1];
  const unsigned char second = layout3 ? record[5] : record[2];
  // Accepted for a kind-8 record whose pair is 0x24, 0x18: {8, 3, ?, ?, 0x24, 0x18} in layout 3,
  // or {8, 0x24, 0x18, ...} otherwise.
  return (first == 0x24 && second == 0x18) ? Identity::Accepted : Identity::WrongPair;
}

void TSerialDataModule::ShowConnecting() {
  if (options_.host) options_.host->SetBusyCursor(true);
  OpenWaitWindow(texts_.TextWaitCaption, texts_.TextWaitLabel);
}

bool TSerialDataModule::LinkOpen() const { return connection_->LinkOpen(); }

int TSerialDataModule::LinkPort() const {
  return connection_->LibraryLoaded() ? connection_->Link()->GetPort() : -1;
}

std::string TSerialDataModule::LinkDevice() const { return connection_->LinkDevice(); }

std::string TSerialDataModule::LinkPortText() const {
  if (!connection_->LibraryLoaded()) return "none";
  std::string text = PortName(LinkPort());
  if (const std::string device = connection_->LinkDevice(); !device.empty()) text += " " + device;
  return text;
}

int TSerialDataModule::Connect(int port, int options, const ConnectRequest& request) {
  // The failure of a previous connect is cleared, so LastDeviceFailure only describes this
  // attempt.
  device_failure_ = {};
  // An open link is left as it is, and nothing is identified again.
  if (LinkOpen()) return kConnectAlreadyOpen;
  // A library that will not load returns kConnectDone with nothing shown.
  if (!connection_->LoadDll()) return kConnectDone;
  if (!request.quiet) ShowConnecting();

  const Identity identity = Identify(port, options, request);
  // A quiet connect shows itself once the controller it wants has answered.
  if (request.quiet && identity == Identity::Accepted) ShowConnecting();
  // Whether the busy cursor was set, so only then is it cleared.
  const bool shown = !request.quiet || identity == Identity::Accepted;
  // Asked now: the library that knows goes when the failed connect unloads it.
  if (identity == Identity::NoAnswer)
    device_failure_ = DeviceFailureOf(connection_->Link()->GetStatus(), connection_->LinkDevice());
  const bool opened = identity == Identity::Accepted && connection_->Link()->Open() != 0;
  // A wrong pair and an accepted controller both give kConnectDone; LinkOpen tells them apart.
  const int result = identity == Identity::NoAnswer    ? kConnectNoAnswer
                     : identity == Identity::WrongKind ? kConnectWrongKind
                     : identity == Identity::Refused   ? kConnectRefused
                                                       : kConnectDone;

  if (opened) {
    // Items are read before live items are activated and before the refresher may start polling
    // them.
    ReadAll();
    ActivateLiveItems();
    refresher_->SetEnabled((options & kConnectRefresherOn) != 0);
  }
  CloseWaitWindow();
  if (shown && options_.host) options_.host->SetBusyCursor(false);
  // Every attempt that did not open the link unloads the library and leaves the refresher off.
  if (!opened) Disconnect(false);
  return result;
}

// ---------------------------------------------------------------- handlers

void TSerialDataModule::SetRpmConstant(int ignitionType) {
  // 117000 for any ignition type not listed below; type 2 or 6 gives 78000. All five RPM items get
  // the same constant.
  double k = 117000;
  switch (ignitionType) {
    case 1: k = 93600; break;
    case 2:
    case 6: k = 78000; break;
    case 3: k = 58500; break;
    default: break;
  }
  for (const char* name : kRpmItems)
    if (auto* item = dynamic_cast<TQorSerialData*>(FindComponent(name))) item->CoeffB = k;
}

void TSerialDataModule::TipoAccensioneGetData(Component*) {
  SetRpmConstant(Number("TipoAccensione")->GetInt());
}

void TSerialDataModule::TipoAccensioneSetData(Component*) {
  TQorNumber* perCambio = Number("GiriPerCambio");
  TQorNumber* sbananata = Number("GiriSbananata");
  TQorNumber* cutOff = Number("GiriCutOff");
  TQorNumber* fuoriGiri = Number("GiriFuoriGiri");
  // The four RPM values are read in user units under the old constant, then written back under the
  // new one so each keeps its RPM and its controller byte is recomputed.
  const int rpmPerCambio = perCambio->GetInt(), rpmSbananata = sbananata->GetInt(),
            rpmCutOff = cutOff->GetInt(), rpmFuoriGiri = fuoriGiri->GetInt();
  SetRpmConstant(Number("TipoAccensione")->GetInt());
  Wait(1000);
  sbananata->SetInt(rpmSbananata);
  cutOff->SetInt(rpmCutOff);
  fuoriGiri->DisableLimits = true;
  // GiriFuoriGiri is written with its limits off, so its old value is taken even if it lies
  // outside the limits it now has.
  fuoriGiri->SetInt(rpmFuoriGiri);
  fuoriGiri->DisableLimits = false;
  // With changeover type 2, GiriPerCambio is not written back.
  if (Number("TipoCambio")->GetInt() != 2) perCambio->SetInt(rpmPerCambio);
}

void TSerialDataModule::TipoCambioSetData(Component*) {
  if (options_.host) options_.host->UpdateChangeoverFields();
  // Changeover type 2 sets TempoDiCicchetto to 0.8; any other type resets GiriPerCambio to 2000.
  if (Number("TipoCambio")->GetInt() == 2)
    Number("TempoDiCicchetto")->SetDouble(0.8);
  else
    Number("GiriPerCambio")->SetInt(2000);
}

void TSerialDataModule::TipoTPSSetData(Component*) {
  const int type = Number("TipoTPS")->GetInt();
  // Sensor types 1 and 3 get coefficients -5 and 1275, all others 5 and 0.
  const bool falling = type == 1 || type == 3;
  for (const char* name : {"ValoreMinTPS", "TPSPerAffondata", "TPSSbananata", "TPSFasciaApprendimento"}) {
    auto* item = dynamic_cast<TQorSerialData*>(FindComponent(name));
    item->CoeffA = falling ? -5 : 5;
    item->CoeffB = falling ? 1275 : 0;
  }
  // ValoreMinTPS gets the new coefficients but, unlike these three, is not loaded again here.
  for (const char* name : {"TPSPerAffondata", "TPSSbananata", "TPSFasciaApprendimento"})
    Number(name)->Load();
}

void TSerialDataModule::TipoSondaLambdaSetData(Component*) { Number("FlagConfigurazione3")->Load(); }

void TSerialDataModule::MaxAperturaAttuatoreSetData(Component*) {
  Wait(100);
  const int max = Number("MaxAperturaAttuatore")->GetInt();
  // MaxAperturaAttuatore becomes the upper bound of both positions; PosizioneDefault also takes
  // MinAperturaAttuatore as its lower bound and is reloaded under the new range.
  Number("PosizioneInCutoff")->SetMaxValue(max);
  TQorNumber* position = Number("PosizioneDefault");
  position->SetMaxValue(max);
  position->SetMinValue(Number("MinAperturaAttuatore")->GetInt());
  position->Load();
}

void TSerialDataModule::FlagConfigurazioneSetData(Component*) {
  if (options_.host) options_.host->UpdateOptionalFields();
  Number("PosizioneDefault")->Load();
}

void TSerialDataModule::RifLambdaAlMinimoSetData(Component*) {
  // RifLambdaRiccoFreddo takes the larger of the two references: 0.9 and 1.1 give 1.1.
  const double richer =
      std::max(Number("RifLambdaAlMinimo")->GetDouble(), Number("RifLambdaFuoriMinimo")->GetDouble());
  Number("RifLambdaRiccoFreddo")->SetDouble(richer);
}

void TSerialDataModule::DefaultAcquisitoGetData(Component*) {
  if (options_.host)
    options_.host->SetDefaultPositionColour(Number("DefaultAcquisito")->GetInt() != 0 ? kYellow : kAqua);
}

void TSerialDataModule::ValorePosizioneDefaultGetData(Component*) {
  TQorNumber* acquired = Number("DefaultAcquisito");
  // DefaultAcquisito is read again only while it still reads zero.
  if (acquired->GetInt() == 0) acquired->Load();
}

void TSerialDataModule::ValoreGiriGetData(Component*) {
  TQorPacketData* rpm = Packet("ValoreGiri");
  // A raw value of 255 or more shows as zero, with no formula; below that the formula applies
  // again.
  if (rpm->RawValue() >= 255) {
    rpm->SetTransformationType(ttNone);
    rpm->InitData(0);
  } else {
    rpm->SetTransformationType(ttFormula);
  }
}

void TSerialDataModule::SetBandLamps(LampGroup group, int lampCount, int value) {
  // A value outside 0 to lampCount - 1 leaves every lamp as it was. Otherwise FasciaTPS 2, with
  // four lamps, turns lamps 0, 1 and 3 off and lamp 2 to 100.
  if (!options_.host || value < 0 || value >= lampCount) return;
  for (int i = 0; i < lampCount; ++i)
    if (i != value) options_.host->SetLamp(group, i, 0);
  options_.host->SetLamp(group, value, 100);
}

void TSerialDataModule::FasciaLambdaGetData(Component*) {
  SetBandLamps(LampGroup::Lambda, 3, Packet("FasciaLambda")->GetInt());
}

void TSerialDataModule::FasciaTPSGetData(Component*) {
  SetBandLamps(LampGroup::Throttle, 4, Packet("FasciaTPS")->GetInt());
}

}  // namespace vzt
