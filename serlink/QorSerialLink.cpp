/*
 * Serves the host's link interface over one serial port. ConnectDevice walks the candidate
 * devices, opening each and asking for identification until one answers. Open then starts a
 * session on that device and asks whether block reads are available. Every request goes through
 * Exchange, which sends a frame through client_ and maps the controller's reply code or the
 * transfer's failure into status_. Fail sets status_ and returns false, so methods can return its
 * result directly. Address reads inside the advertised block range are served from snapshot_,
 * filled by a burst of block reads. Writes keep the snapshot current or drop it. EndSession is the
 * single path that forgets the session, its cache and the port, and tells the host.
 */
#include "serlink/QorSerialLink.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "serlink/LinkStatus.h"
#include "serlink/PortLocator.h"
#ifdef _WIN32
#include "serlink/WinSerialPort.h"
#else
#include "serlink/PosixSerialPort.h"
#endif
#include "serlink/WireMessages.h"

namespace vzt {

namespace {

// One below the wire's "no index" marker, so a real row, column or address can never be read as
// "none".
constexpr int kMaxIndex = wire::kNoIndex - 1;

bool IndexInRange(int index) { return index >= 0 && index <= kMaxIndex; }

// Negative indexes, such as the -1 that ReadValue passes, go out as the "no index" marker.
std::uint16_t WireIndex(int index) {
  return index < 0 ? wire::kNoIndex : static_cast<std::uint16_t>(index);
}

// The most addresses a snapshot holds: the controller's whole configuration memory.
constexpr std::size_t kMaxSnapshotAddresses = 256;

}  // namespace

// Maps an open error to the status bit describing it. Unknown errors give 0, which leaves a plain
// LINK_STATUS_NOT_OPEN in ConnectDevice.
int OpenFailureStatus(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return LINK_STATUS_NO_PERMISSION;
    case EBUSY:
    case EWOULDBLOCK:
      return LINK_STATUS_DEVICE_BUSY;
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
      return LINK_STATUS_NO_DEVICE;
    case ENOTTY:
    case EISDIR:
      return LINK_STATUS_NOT_SERIAL;
    default:
      return 0;
  }
}

LinkServices SystemLinkServices() {
  LinkServices services;
#ifdef _WIN32
  services.make_port = [] { return std::make_unique<WinSerialPort>(); };
#else
  services.make_port = [] { return std::make_unique<PosixSerialPort>(); };
#endif
  services.candidates = SystemCandidateDevices;
  services.adapters = [] { return ListSerialAdapters(); };
  services.notify = HostMessageSink();
  services.clock = SteadyClock();
  return services;
}

// client_ works on *port_, which the services' factory made just before.
QorSerialLink::QorSerialLink(LinkServices services)
    : services_(std::move(services)),
      port_(services_.make_port()),
      client_(*port_, services_.clock),
      port_index_(kUsbPort) {
  TransferTiming timing;
  timing.baud = baud_;
  timing.attempts = kTransferAttempts;
  timing.reply_allowance_ms = services_.reply_allowance_ms;
  client_.SetTiming(timing);
}

QorSerialLink::~QorSerialLink() {
  // One attempt with no retries, so destruction is never held up by a controller that has gone
  // quiet.
  if (session_open_) client_.Transfer(wire::kCloseSession, {}, 1, 1);
  ClosePort();
}

int QorSerialLink::GetPort() { return port_index_; }

void QorSerialLink::SetupBegin(int) {
  // A new setup finds its device afresh: it may have been replaced since the last one.
  if (!session_open_) ClosePort();
}

void QorSerialLink::SelectPort(int port) {
  if (port < kFirstComPort || port > kUsbPort) {
    status_ = LINK_STATUS_BAD_ARGUMENT;
    return;
  }
  // Changing port drops the old device unless a session is running on it. The new index is stored
  // either way and is used by the next search.
  if (port != port_index_ && !session_open_) ClosePort();
  port_index_ = port;
}

void QorSerialLink::SetupEnd(int) {}

void QorSerialLink::UseDefaultMode() { SetBaud(kDefaultBaud); }

void QorSerialLink::UseAlternateMode() { SetBaud(kAlternateBaud); }

void QorSerialLink::SetBaud(int baud) {
  baud_ = baud;
  TransferTiming timing = client_.Timing();
  timing.baud = baud;
  client_.SetTiming(timing);
  // An open port takes the new speed at once; otherwise baud_ is used by the next Open.
  if (port_->IsOpen()) port_->SetBaud(baud);
}

void QorSerialLink::ReleaseLink() {
  if (session_open_)
    Close();
  else
    ClosePort();
}

int QorSerialLink::IsOpen() { return session_open_ ? 1 : 0; }

int QorSerialLink::GetStatus() { return status_; }

bool QorSerialLink::ReadIdentification(unsigned char* record) {
  if (!record) return Fail(LINK_STATUS_BAD_ARGUMENT);
  status_ = 0;
  Progress(0, false);
  // With a port already open, only the identification is asked again; otherwise the candidate
  // devices are searched.
  const bool identified = port_->IsOpen() ? Identify(record) : ConnectDevice(record);
  if (identified) Progress(kIdentifiedProgress, false);
  return identified;
}

int QorSerialLink::Open() {
  if (session_open_) return 1;
  status_ = 0;
  if (!port_->IsOpen()) {
    unsigned char record[LINK_IDENTIFICATION_SIZE];
    if (!ConnectDevice(record)) return 0;
    Progress(kIdentifiedProgress, false);
  }
  if (!Exchange(wire::kOpenSession, {}, 0)) return 0;
  // block_range_ stays empty when the controller cannot read blocks, and every address read then
  // goes one address at a time.
  block_range_ = AskCapabilities();
  // The device may have gone away during the question.
  if (!port_->IsOpen()) return 0;
  // A controller that refused the capability question left a refusal in status_, but the session
  // itself opened.
  status_ = 0;
  session_open_ = true;
  silent_transfers_ = 0;
  Progress(kOpenedProgress, false);
  services_.notify(MSG_LINK_STATE, 0, 1);
  return 1;
}

void QorSerialLink::Close() {
  if (session_open_) {
    // One attempt only: a controller that misses it drops the session when the next one
    // opens.
    client_.Transfer(wire::kCloseSession, {}, 1, 1);
    EndSession();
  }
  ClosePort();
}

bool QorSerialLink::ConnectDevice(unsigned char* record) {
  std::vector<std::string> devices = services_.candidates(port_index_);
  // A device set through UseDevice replaces the USB search entirely.
  if (port_index_ == kUsbPort && !used_device_.empty()) devices = {used_device_};
  std::vector<SerialAdapter> adapters;
  if (port_index_ == kUsbPort && services_.adapters) {
    adapters = services_.adapters();
    devices = ArrangeCandidates(devices, adapters, hints_);
  }
  failed_device_.clear();
  if (devices.empty()) return Fail(LINK_STATUS_NOT_OPEN | LINK_STATUS_NO_DEVICE);
  int silent_failure = LINK_STATUS_NOT_OPEN;
  int open_failure = 0;
  for (const std::string& device : devices) {
    if (!port_->Open(device, baud_)) {
      // Only the first open failure is reported. For example, if A fails with EACCES and then B
      // with EBUSY, the result is NOT_OPEN|NO_PERMISSION naming A. An open failure outranks a
      // device that opened but stayed silent.
      if (open_failure == 0) {
        open_failure = LINK_STATUS_NOT_OPEN | OpenFailureStatus(port_->OpenError());
        failed_device_ = device;
      }
      continue;
    }
    open_device_ = device;
    if (Identify(record)) {
      failed_device_.clear();
      // A replugged adapter is found again by what it is, whatever name it comes back under.
      if (const SerialAdapter* adapter = FindAdapter(adapters, device)) hints_.last = *adapter;
      return true;
    }
    // The status of the last device that opened but did not identify is kept; it is reported only
    // when no open failed.
    silent_failure = status_;
    ClosePort();
  }
  return Fail(open_failure != 0 ? open_failure : silent_failure);
}

const std::string& QorSerialLink::Device() const {
  // While a port is open, this is the device in use. Otherwise it is the first device that failed
  // to open in the last search, and it is empty if that search found the device or every device
  // opened.
  return port_->IsOpen() ? open_device_ : failed_device_;
}

bool QorSerialLink::Identify(unsigned char* record) {
  const auto data = Exchange(wire::kIdentify, {}, wire::kIdentificationSize);
  if (!data) return false;
  if (data->size() != wire::kIdentificationSize) return Fail(LINK_STATUS_FRAMING);
  std::copy(data->begin(), data->end(), record);
  return true;
}

std::optional<wire::Bytes> QorSerialLink::Exchange(std::uint8_t command,
                                                   const wire::Bytes& payload,
                                                   std::size_t max_data) {
  if (!port_->IsOpen()) {
    Fail(LINK_STATUS_NOT_OPEN);
    return std::nullopt;
  }
  // Room for the reply code byte plus at most max_data bytes of data.
  const TransferResult result = client_.Transfer(command, payload, 1 + max_data);
  if (!result.Replied()) {
    NoteFailedTransfer(result);
    return std::nullopt;
  }
  silent_transfers_ = 0;
  // The first reply byte is the controller's verdict; only kReplyOk carries data, which is
  // returned without that byte.
  switch (result.payload.front()) {
    case wire::kReplyOk:
      status_ = 0;
      return wire::Bytes(result.payload.begin() + 1, result.payload.end());
    case wire::kReplyNotDefined:
      Fail(LINK_STATUS_NOT_DEFINED);
      return std::nullopt;
    default:
      Fail(LINK_STATUS_REFUSED);
      return std::nullopt;
  }
}

void QorSerialLink::NoteFailedTransfer(const TransferResult& result) {
  if (result.outcome == TransferResult::kDeviceLost) {
    EndSession();
    Fail(LINK_STATUS_NOT_OPEN | LINK_STATUS_DEVICE_LOST);
    return;
  }
  Fail((result.timed_out ? LINK_STATUS_TIMEOUT : 0) |
       (result.saw_bad_frame ? LINK_STATUS_FRAMING : 0));
  // Only silent transfers inside a session count, and any reply resets the count. Reaching
  // kSilentTransfersForLoss in a row ends the session as if the device were gone.
  if (result.Silent() && session_open_ && ++silent_transfers_ >= kSilentTransfersForLoss)
    EndSession();
}

bool QorSerialLink::NeedSession() {
  if (session_open_ && port_->IsOpen()) return true;
  return Fail(LINK_STATUS_NOT_OPEN);
}

bool QorSerialLink::Fail(int status) {
  status_ = status;
  return false;
}

std::optional<QorSerialLink::BlockRange> QorSerialLink::AskCapabilities() {
  // A controller without the question answers it as a command it does not know.
  const auto data = Exchange(wire::kCapabilities, {}, wire::kCapabilitiesSize);
  if (!data) return std::nullopt;
  const auto capabilities = wire::DecodeCapabilitiesData(*data);
  if (!capabilities || !(capabilities->features & wire::kFeatureBlockRead)) return std::nullopt;
  const BlockRange range{capabilities->first, capabilities->count,
                         std::min<std::size_t>(capabilities->max_block, wire::kMaxBlockAddresses)};
  // The range must be non-empty, hold at most one full memory, have a usable block size, and end
  // at or below kMaxIndex. For example, first 16 with count 256 ends at 271.
  if (range.count == 0 || range.count > kMaxSnapshotAddresses || range.max_block == 0 ||
      range.first + range.count - 1 > static_cast<std::size_t>(kMaxIndex))
    return std::nullopt;
  return range;
}

bool QorSerialLink::BlockRange::Covers(std::uint16_t address) const {
  // first is checked before the subtraction. With first 16 and count 4, addresses 16 to 19 are
  // covered; 20 gives 4, which is not below 4.
  return address >= first && static_cast<std::size_t>(address - first) < count;
}

bool QorSerialLink::ReadByAddress(int, int address, int* value) {
  if (!value || !IndexInRange(address)) return Fail(LINK_STATUS_BAD_ARGUMENT);
  if (!NeedSession()) return false;
  const auto at = static_cast<std::uint16_t>(address);
  if (block_range_ && block_range_->Covers(at)) {
    switch (PrepareBurst()) {
      case Burst::kReady: return ReadFromSnapshot(at, value);
      case Burst::kFailed: return false;
      case Burst::kUnusable: break;
    }
  }
  return ReadOneAddress(at, value);
}

QorSerialLink::Burst QorSerialLink::PrepareBurst() {
  // A snapshot still live is reused; otherwise the whole range is fetched again.
  if (snapshot_.Live(services_.clock())) return Burst::kReady;
  const std::uint64_t started = services_.clock();
  const BlockRange range = *block_range_;
  wire::BlockBytes bytes;
  while (bytes.size() < range.count) {
    // Blocks are at most max_block long. A count of 100 with max_block 32 asks for 32, 32, 32 and
    // then 4.
    const std::size_t count = std::min(range.max_block, range.count - bytes.size());
    const wire::BlockRequest request{static_cast<std::uint16_t>(range.first + bytes.size()),
                                     static_cast<std::uint8_t>(count)};
    // A damaged block is asked for again whole, like any damaged reply.
    const auto data = Exchange(wire::kReadBlock, wire::EncodeBlockRequest(request),
                               wire::MaxBlockDataSize(count));
    // A refusal or an undecodable block turns block reads off for the rest of the session, and the
    // read falls back to a single address. A timeout or lost device fails this read but keeps
    // block reads.
    if (!data) return RefusedByController() ? GiveUpBlockReads() : Burst::kFailed;
    const auto block = wire::DecodeBlockData(*data, count);
    if (!block) return GiveUpBlockReads();
    bytes.insert(bytes.end(), block->begin(), block->end());
  }
  // Both the time the burst started and the time it ended go to the snapshot.
  snapshot_.Take(range.first, std::move(bytes), started, services_.clock());
  return Burst::kReady;
}

bool QorSerialLink::RefusedByController() const {
  return status_ == LINK_STATUS_NOT_DEFINED || status_ == LINK_STATUS_REFUSED;
}

QorSerialLink::Burst QorSerialLink::GiveUpBlockReads() {
  block_range_.reset();
  snapshot_.Drop();
  return Burst::kUnusable;
}

bool QorSerialLink::ReadFromSnapshot(std::uint16_t address, int* value) {
  // No transfer, but a device that went away is noticed at once, as a transfer would.
  std::array<std::uint8_t, 16> stray{};
  // A zero-timeout read only polls; any bytes it picks up are stray and thrown away.
  if (port_->Read(stray, 0) == ByteTransport::kDeviceLost) {
    EndSession();
    return Fail(LINK_STATUS_NOT_OPEN | LINK_STATUS_DEVICE_LOST);
  }
  const auto byte = snapshot_.Read(address, services_.clock());
  // An address that the snapshot cannot supply, for example after it has aged out, is reported as
  // not defined.
  if (!byte) return Fail(LINK_STATUS_NOT_DEFINED);
  *value = *byte;
  status_ = 0;
  return true;
}

bool QorSerialLink::ReadOneAddress(std::uint16_t address, int* value) {
  const auto data = Exchange(wire::kReadAddress, wire::EncodeAddress(address), 1);
  if (!data) return false;
  const auto byte = wire::DecodeByteData(*data);
  if (!byte) return Fail(LINK_STATUS_FRAMING);
  *value = *byte;
  return true;
}

bool QorSerialLink::WriteByAddress(int, int address, int value) {
  if (!WriteOneAddress(address, value)) {
    // The controller may have stored it all the same: its answer may be what got lost.
    snapshot_.Drop();
    return false;
  }
  // A confirmed write is copied into the snapshot so that later reads from it see the new value.
  snapshot_.Written(static_cast<std::uint16_t>(address), static_cast<std::uint8_t>(value));
  return true;
}

bool QorSerialLink::WriteOneAddress(int address, int value) {
  // Addresses are checked against the index range and values against one byte before any session
  // check.
  if (!IndexInRange(address) || value < 0 || value > 0xFF)
    return Fail(LINK_STATUS_BAD_ARGUMENT);
  if (!NeedSession()) return false;
  const wire::AddressWrite write{WireIndex(address), static_cast<std::uint8_t>(value)};
  const auto data = Exchange(wire::kWriteAddress, wire::EncodeAddressWrite(write), 0);
  return data.has_value();
}

bool QorSerialLink::ReadValue(int code, int* value) { return ReadByCode(code, -1, -1, value); }

bool QorSerialLink::ReadElement(int code, int* value, int row) {
  if (!IndexInRange(row)) return Fail(LINK_STATUS_BAD_ARGUMENT);
  return ReadByCode(code, row, -1, value);
}

bool QorSerialLink::ReadMatrixElement(int code, int* value, int row, int col) {
  if (!IndexInRange(row) || !IndexInRange(col)) return Fail(LINK_STATUS_BAD_ARGUMENT);
  return ReadByCode(code, row, col, value);
}

bool QorSerialLink::WriteValue(int code, int value) { return WriteByCode(code, -1, -1, value); }

bool QorSerialLink::WriteElement(int code, int row, int value) {
  if (!IndexInRange(row)) return Fail(LINK_STATUS_BAD_ARGUMENT);
  return WriteByCode(code, row, -1, value);
}

bool QorSerialLink::WriteMatrixElement(int code, int row, int col, int value) {
  if (!IndexInRange(row) || !IndexInRange(col)) return Fail(LINK_STATUS_BAD_ARGUMENT);
  return WriteByCode(code, row, col, value);
}

bool QorSerialLink::ReadByCode(int code, int row, int col, int* value) {
  if (!value) return Fail(LINK_STATUS_BAD_ARGUMENT);
  if (!NeedSession()) return false;
  const wire::CodeSelector selector{static_cast<std::uint32_t>(code), WireIndex(row),
                                    WireIndex(col)};
  const auto data = Exchange(wire::kReadCode, wire::EncodeCodeSelector(selector), 4);
  if (!data) return false;
  const auto word = wire::DecodeWordData(*data);
  if (!word) return Fail(LINK_STATUS_FRAMING);
  *value = static_cast<int>(*word);
  return true;
}

bool QorSerialLink::WriteByCode(int code, int row, int col, int value) {
  // What a value by code does to the configuration memory is the controller's business.
  snapshot_.Drop();
  if (!NeedSession()) return false;
  const wire::CodeWrite write{
      {static_cast<std::uint32_t>(code), WireIndex(row), WireIndex(col)},
      static_cast<std::uint32_t>(value)};
  return Exchange(wire::kWriteCode, wire::EncodeCodeWrite(write), 0).has_value();
}

bool QorSerialLink::ReadPacket(int code, void* data, int* size) {
  if (!data || !size || *size <= 0) return Fail(LINK_STATUS_BAD_ARGUMENT);
  if (!NeedSession()) return false;
  // Never more than the caller's buffer holds, whatever it asks for.
  const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(*size),
                                                   wire::kPacketRoom);
  const wire::PacketRequest request{static_cast<std::uint32_t>(code),
                                    static_cast<std::uint8_t>(wanted)};
  const auto reply = Exchange(wire::kReadPacket, wire::EncodePacketRequest(request), wanted);
  if (!reply) return false;
  // A reply longer than what was asked for counts as a framing fault and is not copied.
  if (reply->size() > wanted) return Fail(LINK_STATUS_FRAMING);
  std::memcpy(data, reply->data(), reply->size());
  *size = static_cast<int>(reply->size());
  return true;
}

void QorSerialLink::ClosePort() { port_->Close(); }

void QorSerialLink::EndSession() {
  block_range_.reset();
  snapshot_.Drop();
  ClosePort();
  // Clearing the cache and closing the port always happen. The host hears of the change only on
  // the step from open to closed, so repeated calls send one message.
  if (!session_open_) return;
  session_open_ = false;
  silent_transfers_ = 0;
  services_.notify(MSG_LINK_STATE, 0, 0);
}

void QorSerialLink::Progress(int percent, bool add) {
  // The add flag travels as the message's third value: 1 or 0.
  services_.notify(MSG_LINK_PROGRESS, static_cast<WParam>(percent), add ? 1 : 0);
}

}  // namespace vzt
