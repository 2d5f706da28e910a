#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "components/comm/DeviceFailure.h"
#include "components/comm/SerialLink.h"
#include "datamodule/Host.h"
#include "datamodule/LoadOutcome.h"
#include "datamodule/WritePlan.h"
#include "job/JobDetails.h"
#include "platform/Component.h"

namespace vzt {

class TQorConnection;
class TDataRefresher;
class TTranslator;
class TQorSerialData;
class TQorNumber;
class TQorPacketData;

// Results of connect.
inline constexpr int kConnectAlreadyOpen = 1;
inline constexpr int kConnectDone = 0;  // also: no library, wrong pair, link not opened
inline constexpr int kConnectNoAnswer = -1;
inline constexpr int kConnectWrongKind = -2;
// The request's check turned down the controller that answered; the link stays closed.
inline constexpr int kConnectRefused = -3;

// Connect options.
inline constexpr int kConnectAlternateMode = 1 << 0;
inline constexpr int kConnectRefresherOn = 1 << 1;

// How a connect goes about it; the defaults are the connect command's.
struct ConnectRequest {
  // A connect the program makes on its own: no wait window and no busy cursor until a
  // controller has answered and been taken.
  bool quiet = false;
  // Shown the whole identification record before anything else is judged; false turns the
  // controller down (kConnectRefused). Empty: any controller of the right kind is taken.
  std::function<bool(std::span<const unsigned char> record)> acceptController;
};

// The nine interface texts the windows share, filled from the language library.
struct SharedTexts {
  std::u16string TextConnected, TextNotConnected, TextConnectFailed1, TextConnectFailed2,
      TextWaitCaption, TextWaitLabel, TextCompleted, TextEraseConfirm, TextWrongEcu;
};

struct DataModuleOptions {
  std::string dllName = "SerQorDL.dll";
  Host* host = nullptr;
  // The handlers' waits (1000 ms, 100 ms); tests replace it.
  std::function<void(std::uint32_t ms)> wait;
};

// The application's one data module: the connection, the refresher, the translator and an
// item for every controller value, in component order; the handlers that tie items
// together; and the routines that walk all items.
class TSerialDataModule : public Component {
 public:
  explicit TSerialDataModule(DataModuleOptions options = {});
  ~TSerialDataModule() override;

  // --- module routines ---
  void ReadAll();
  void ActivateLiveItems();
  void ResetAll();
  void ClearLiveValues();
  void RefreshControls();
  bool PauseRefresher();
  void Disconnect(bool refresherEnabled);
  int Connect(int port, int options, const ConnectRequest& request = {});
  // Why the last connect got no answer, when the library could tell (permission, busy,
  // missing device, ...); DeviceProblem::None otherwise.
  const DeviceFailure& LastDeviceFailure() const { return device_failure_; }
  // The message for a connect result, in the current language: the wrong controller, or
  // why none answered (with the device's path and what to do); empty when there is
  // nothing to tell.
  std::u16string ConnectFailureText(int result);
  bool Save(const std::string& fileName);
  // Works the file's values out against an in-memory copy of the controller first, then
  // writes each changed byte once, in an order that keeps the handlers' meaning, and stops
  // at the first write that fails. LastLoad() tells how it went.
  bool Load(const std::string& fileName, const LoadOptions& options = {});
  const LoadOutcome& LastLoad() const { return last_load_; }
  // Reads every configuration parameter from the controller itself (not from bytes the
  // link kept) into the items, with their handlers but without the handlers' waits.
  // False, with the parameter that could not be read, when the link failed.
  bool RefreshFromController(std::string* failedParameter = nullptr);
  // The INI text a save would encrypt, without encrypting it (and without the job).
  bool ExportConfigurationText(std::string& text);

  // The job the configuration is for: saved with it, taken from a loaded file that has
  // one, and kept with restore points and recordings.
  const JobDetails& Job() const { return job_; }
  void SetJob(JobDetails job) { job_ = std::move(job); }

  // Fills the nine shared texts from the translator's current language.
  void LoadSharedTexts();
  const SharedTexts& Texts() const { return texts_; }
  SharedTexts& Texts() { return texts_; }

  // The library's messages for the wait window (MSG_LINK_PROGRESS) come in here.
  void LinkMessage(unsigned msg, WParam wparam, LParam lparam);
  WaitWindow* CurrentWaitWindow() const { return wait_window_.get(); }

  const std::array<unsigned char, 6>& Identification() const { return identification_; }
  // Every byte of the record the controller last answered, of which the program judges
  // the first six.
  const std::array<unsigned char, LINK_IDENTIFICATION_SIZE>& IdentificationRecord() const {
    return identification_record_;
  }

  // The link as the front ends see it: open or not, on which port, connecting on USB.
  bool LinkOpen() const;
  int LinkPort() const;  // -1 without a library
  std::string LinkDevice() const;  // "/dev/ttyUSB0"; empty where the library cannot name it
  // "USB /dev/ttyUSB0": the port's name and, where the library names it, its device;
  // "none" without a library.
  std::string LinkPortText() const;
  int ConnectOnUsb() { return Connect(kUsbPort, 0); }

  TQorConnection* QorConnection() const { return connection_; }
  TDataRefresher* DataRefresher() const { return refresher_; }
  TTranslator* Translator() const { return translator_; }
  // Items by component name; null when there is none of that class.
  TQorNumber* Number(std::string_view name) const;
  TQorPacketData* Packet(std::string_view name) const;
  // A parameter by component name or, failing that, by file key (ignoring case).
  TQorNumber* FindParameter(std::string_view nameOrKey) const;

  Host* GetHost() const { return options_.host; }
  void SetHost(Host* host) { options_.host = host; }

  // The handlers, bound by these names from the resource.
  MethodRef Method(const std::string& name);

 private:
  // --- handlers ---
  void TipoAccensioneGetData(Component* sender);
  void TipoAccensioneSetData(Component* sender);
  void TipoCambioSetData(Component* sender);
  void TipoTPSSetData(Component* sender);
  void TipoSondaLambdaSetData(Component* sender);
  void MaxAperturaAttuatoreSetData(Component* sender);
  void FlagConfigurazioneSetData(Component* sender);
  void RifLambdaAlMinimoSetData(Component* sender);
  void DefaultAcquisitoGetData(Component* sender);
  void ValorePosizioneDefaultGetData(Component* sender);
  void ValoreGiriGetData(Component* sender);
  void FasciaLambdaGetData(Component* sender);
  void FasciaTPSGetData(Component* sender);

  void SetRpmConstant(int ignitionType);
  void SetBandLamps(LampGroup group, int lampCount, int value);
  void Wait(std::uint32_t ms);
  std::u16string Text(int id);
  MessageResult Message(const std::u16string& text, const std::u16string& caption);
  MessageSink& Messages();
  enum class Identity { NoAnswer, Refused, WrongKind, WrongPair, Accepted };
  Identity Identify(int port, int options, const ConnectRequest& request);
  void ShowConnecting();
  void OpenWaitWindow(int captionId, int messageId);
  void OpenWaitWindow(const std::u16string& caption, const std::u16string& message);
  void CloseWaitWindow();
  void SetProgress(std::size_t index);
  bool WriteConfigurationText(const std::string& plainFile, std::u16string& failures);
  bool WriteJob(const std::string& plainFile);
  bool LoadPass(class TCustomIniFile& ini, int group, const LoadOptions& options);
  bool LoadPasses(class TCustomIniFile& ini, const LoadOptions& options);
  bool LoadIntoController(class TCustomIniFile& ini, const LoadOptions& options);
  // Gives the configuration items the values of `image` as if read from the controller,
  // without a transfer.
  void TakeImage(const ControllerImage& image);
  // Writes the plan's steps; the image the controller then holds, as far as it is known.
  ControllerImage Commit(const std::vector<LoadStep>& steps, ControllerImage known);
  void CountWritten(const std::set<Cell>& touched, const ControllerImage& before,
                    const ControllerImage& after, const ControllerImage& held);

  DataModuleOptions options_;
  TQorConnection* connection_ = nullptr;
  TDataRefresher* refresher_ = nullptr;
  TTranslator* translator_ = nullptr;
  std::array<unsigned char, 6> identification_{};
  std::array<unsigned char, LINK_IDENTIFICATION_SIZE> identification_record_{};
  DeviceFailure device_failure_;
  SharedTexts texts_;
  std::unique_ptr<WaitWindow> wait_window_;
  LoadOutcome last_load_;
  JobDetails job_;
  // While a load is worked out in memory: the handlers' waits are noted there, not slept.
  MemoryLink* staging_ = nullptr;
};

}  // namespace vzt
