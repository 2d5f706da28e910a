/*
 * Subscribes to the data module's refresher and, for each packet-arrived message, decodes the
 * handed buffer into a LiveSample and passes it to every listener. The items are looked up once,
 * by column name in kLiveColumns order, so values[i] lines up with column i; an item the module
 * lacks yields NaN. The refresher pointer is cleared when the refresher is removed, so the
 * destructor only unregisters from a refresher that still exists.
 */
#include "recorder/LiveFeed.h"

#include <algorithm>
#include <cstring>

#include "components/comm/DataRefresher.h"
#include "components/data/ConversionError.h"
#include "components/data/SerialData.h"
#include "datamodule/SerialDataModule.h"
#include "recorder/LiveColumns.h"

namespace vzt {

namespace {

constexpr int kPacketCode = 0x800;
constexpr int kLiveInterval = 100;

std::int64_t WallMsNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

LiveFeed::LiveFeed(TSerialDataModule& module, Component* owner) : Component(owner) {
  for (std::size_t i = 0; i < kLiveColumns.size(); ++i)
    items_[i] = module.Packet(kLiveColumns[i].item);
  refresher_ = module.DataRefresher();
  if (refresher_) {
    // This asks for an opRemove Notification when the refresher is destroyed.
    refresher_->FreeNotification(this);
    refresher_->AddRefresh(this, kLiveInterval, kPacketCode, -1);
  }
}

LiveFeed::~LiveFeed() {
  if (refresher_) {
    // The same code and last argument as AddRefresh, so the registration made there is the one
    // removed.
    refresher_->RemoveRefresh(this, kPacketCode, -1);
    refresher_->RemoveFreeNotification(this);
  }
}

int LiveFeed::AddListener(Listener listener) {
  listeners_.emplace_back(next_id_, std::move(listener));
  // Ids start at 1 and only grow, so 0 is never returned; LiveRecorder uses 0 to mean no listener.
  return next_id_++;
}

void LiveFeed::RemoveListener(int id) {
  // An id not in the list leaves it unchanged.
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// The item's own reading of its bytes: one byte, or two least significant first,
// sign-extended when signed. The engine speed's "no signal" byte reads as 0, as the
// live panel shows it.
double LiveFeed::ValueAt(const TQorPacketData& item, const unsigned char* data, int size) const {
  const int length = item.DataLength() == 2 ? 2 : 1;
  const int offset = item.Offset();
  // An item reaching past the received bytes yields NaN, e.g. offset 10 with length 2 when size is
  // 11.
  if (offset < 0 || offset + length > size) return std::nan("");
  int raw = data[offset];
  // Bytes 0x34 0x12 give 0x1234.
  if (length == 2) raw |= data[offset + 1] << 8;
  // A signed one-byte 0xFF becomes -1.
  if (item.Signed()) raw = length == 2 ? static_cast<std::int16_t>(raw) : static_cast<std::int8_t>(raw);
  if (&item == items_[kSpeed] && raw >= 255) return 0;
  const double user = const_cast<TQorPacketData&>(item).ConvertValueToUser(raw);
  return IsConversionError(user) ? std::nan("") : user;
}

LiveSample LiveFeed::SampleOf(const unsigned char* buffer) const {
  std::int32_t sizeWord = 0;
  // memcpy reads the size word without requiring the buffer to be aligned.
  std::memcpy(&sizeWord, buffer, sizeof sizeWord);
  // Clamping keeps a negative or oversized size word within the data room.
  const int size = std::clamp<int>(sizeWord, 0, kPacketDataRoom);
  const unsigned char* data = buffer + 4;
  LiveSample s;
  s.wallMs = WallMsNow();
  // Counts from this feed's construction; LiveRecorder rebases it to its own start.
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  s.packet.assign(data, data + size);
  for (std::size_t i = 0; i < items_.size(); ++i)
    s.values[i] = items_[i] ? ValueAt(*items_[i], data, size) : std::nan("");
  return s;
}

LParam LiveFeed::Perform(unsigned msg, WParam wparam, LParam) {
  // wparam carries the buffer pointer; a zero pointer is ignored.
  if (msg != MSG_PACKET_ARRIVED || wparam == 0) return 0;
  const LiveSample sample = SampleOf(reinterpret_cast<const unsigned char*>(wparam));
  // A listener may remove itself while being told.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(sample);
  return 0;
}

void LiveFeed::Notification(Component* component, Operation operation) {
  Component::Notification(component, operation);
  // After this the destructor skips unregistering.
  if (operation == Operation::opRemove && component == refresher_) refresher_ = nullptr;
}

}  // namespace vzt
