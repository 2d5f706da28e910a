#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/comm/SerialLink.h"
#include "serlink/BurstSnapshot.h"
#include "serlink/HostNotifier.h"
#include "serlink/MonotonicClock.h"
#include "serlink/PortLocator.h"
#include "serlink/ProtocolClient.h"
#include "serlink/SerialPort.h"

namespace vzt {

// What the link needs from its surroundings; the library passes the real ones, tests
// scripted ones.
struct LinkServices {
  std::function<std::unique_ptr<SerialPort>()> make_port;
  std::function<std::vector<std::string>(int port)> candidates;
  // The USB serial adapters plugged in now; without it the candidates are tried as they are.
  std::function<std::vector<SerialAdapter>()> adapters;
  MessageSink notify;
  MonotonicClock clock;
  int reply_allowance_ms = 150;
};

LinkServices SystemLinkServices();

// The link object of the library. It holds the port, the protocol client with its sequence
// counter, the session state and the status of the last transfer. With a controller that
// has block reads, the first read by address of a burst fetches the controller's whole
// configuration range and the burst's later reads are answered from that snapshot.
class QorSerialLink final : public TSerialLink {
 public:
  static constexpr int kDefaultBaud = 19200;
  static constexpr int kAlternateBaud = 9600;
  static constexpr int kTransferAttempts = 6;
  // An open session is taken as lost after this many transfers in a row without any answer.
  static constexpr int kSilentTransfersForLoss = 3;
  // Progress reported to the host after identification and after the session opened.
  static constexpr int kIdentifiedProgress = 5;
  static constexpr int kOpenedProgress = 10;

  explicit QorSerialLink(LinkServices services);
  ~QorSerialLink();
  QorSerialLink(const QorSerialLink&) = delete;
  QorSerialLink& operator=(const QorSerialLink&) = delete;

  int GetPort() override;
  void SetupBegin(int reserved) override;
  void SelectPort(int port) override;
  void ReleaseLink() override;
  int IsOpen() override;
  int Open() override;
  void Close() override;
  int GetStatus() override;
  void UseDefaultMode() override;
  void UseAlternateMode() override;
  bool ReadValue(int code, int* value) override;
  bool ReadElement(int code, int* value, int row) override;
  bool ReadPacket(int code, void* data, int* size) override;
  bool WriteValue(int code, int value) override;
  bool WriteElement(int code, int row, int value) override;
  bool WriteMatrixElement(int code, int row, int col, int value) override;
  bool ReadIdentification(unsigned char* record) override;
  void SetupEnd(int reserved) override;
  bool WriteByAddress(int code, int address, int value) override;
  bool ReadMatrixElement(int code, int* value, int row, int col) override;
  bool ReadByAddress(int code, int address, int* value) override;

  // The device the port has open or, with none open, the device of the last failed open;
  // empty when there is neither.
  const std::string& Device() const;
  // The device to try first when searching: the adapter that answered last time.
  void PreferDevice(const std::string& device) { hints_.preferred = device; }
  // The one device the USB search tries; empty for all candidates again.
  void UseDevice(const std::string& device) { used_device_ = device; }
  // Drops the burst's snapshot: the next read by address asks the controller.
  void ForgetCache() { snapshot_.Drop(); }

 private:
  // Opens the first candidate device whose controller answers the identification request.
  // When none does, a device that could not even be opened is the one reported: that is
  // most likely where the controller is.
  bool ConnectDevice(unsigned char* record);
  // The configuration range that block reads cover, as the controller declared it.
  struct BlockRange {
    std::uint16_t first;
    std::size_t count;
    std::size_t max_block;  // the most addresses one block read asks for

    bool Covers(std::uint16_t address) const;
  };
  enum class Burst { kReady, kFailed, kUnusable };
  // Nothing when the controller has no block reads or its answer makes no sense.
  std::optional<BlockRange> AskCapabilities();
  // The running burst's snapshot, fetched when there is none. kUnusable: the controller's
  // block replies make no sense, and block reads are off for the rest of the session.
  Burst PrepareBurst();
  // The last transfer got an answer, but a refusal instead of the data.
  bool RefusedByController() const;
  Burst GiveUpBlockReads();
  bool ReadFromSnapshot(std::uint16_t address, int* value);
  bool ReadOneAddress(std::uint16_t address, int* value);
  bool WriteOneAddress(int address, int value);
  bool Identify(unsigned char* record);
  // One transfer with the controller; the reply's data after the status byte, or nothing
  // with the status word set.
  std::optional<wire::Bytes> Exchange(std::uint8_t command, const wire::Bytes& payload,
                                      std::size_t max_data);
  void NoteFailedTransfer(const TransferResult& result);
  bool ReadByCode(int code, int row, int col, int* value);
  bool WriteByCode(int code, int row, int col, int value);
  bool NeedSession();
  bool Fail(int status);
  void SetBaud(int baud);
  void ClosePort();
  // Closes the port; when a session was open, ends it and tells the host, once.
  void EndSession();
  void Progress(int percent, bool add);

  LinkServices services_;
  std::unique_ptr<SerialPort> port_;
  ProtocolClient client_;
  int port_index_;
  int baud_ = kDefaultBaud;
  bool session_open_ = false;
  int status_ = 0;
  int silent_transfers_ = 0;
  std::optional<BlockRange> block_range_;
  BurstSnapshot snapshot_;
  std::string open_device_;
  std::string failed_device_;
  AdapterHints hints_;
  std::string used_device_;
};

// The status bits for a device that could not be opened with this errno value, besides
// LINK_STATUS_NOT_OPEN; 0 for a reason the bits do not name.
int OpenFailureStatus(int error);

}  // namespace vzt
