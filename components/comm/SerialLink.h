#pragma once

// The boundary to the serial communication library. The program knows the library only
// through this header and loads it at run time; it never links to it.

#include <cstdint>
#include <string>

#include "platform/Messages.h"

namespace vzt {

struct FILE_VERSION_DATA {
  std::uint32_t major;
  std::uint32_t minor;
  std::uint32_t release;
  std::uint32_t build;
};

// RequestCode bits: what kind of value an item's code asks the link for.
inline constexpr unsigned RC_VECTOR = 0x100;
inline constexpr unsigned RC_TWO_BYTES = 0x200;
inline constexpr unsigned RC_SIGNED = 0x400;
inline constexpr unsigned RC_PACKET = 0x800;

// Port indexes of SelectPort and GetPort: 0 to 3 the first four serial ports, 4 "USB"
// (the automatic search).
inline constexpr int kFirstComPort = 0;
inline constexpr int kUsbPort = 4;

// "COM1" to "COM4" for ports 0 to 3, "USB" for any other.
inline std::string PortName(int port) {
  if (port >= kFirstComPort && port < kUsbPort) return "COM" + std::to_string(port + 1);
  return "USB";
}

// The link object. The operations keep this order: the library and the program must agree
// on it. `code` is the requesting item's RequestCode; bool results mean success.
class TSerialLink {
 public:
  virtual int GetPort() = 0;
  virtual void SetupBegin(int reserved) = 0;
  virtual void SelectPort(int port) = 0;
  virtual void ReleaseLink() = 0;
  virtual int IsOpen() = 0;
  virtual int Open() = 0;
  virtual void Close() = 0;
  virtual int GetStatus() = 0;
  virtual void UseDefaultMode() = 0;
  virtual void UseAlternateMode() = 0;
  virtual bool ReadValue(int code, int* value) = 0;
  virtual bool ReadElement(int code, int* value, int row) = 0;
  virtual bool ReadPacket(int code, void* data, int* size) = 0;
  virtual bool WriteValue(int code, int value) = 0;
  virtual bool WriteElement(int code, int row, int value) = 0;
  virtual bool WriteMatrixElement(int code, int row, int col, int value) = 0;
  virtual bool ReadIdentification(unsigned char* record) = 0;
  virtual void SetupEnd(int reserved) = 0;
  virtual bool WriteByAddress(int code, int address, int value) = 0;
  virtual bool ReadMatrixElement(int code, int* value, int row, int col) = 0;
  virtual bool ReadByAddress(int code, int address, int* value) = 0;

 protected:
  // Only the library destroys a link, through _DestroyClassInstance.
  ~TSerialLink() = default;
};

// Status word bits of GetStatus.
inline constexpr int LINK_STATUS_NOT_DEFINED = 4;  // the controller does not define the data
// Why no device could be opened; they come with the "not open" bit 0x10 after a failed
// ReadIdentification or Open. Older libraries never set them.
inline constexpr int LINK_STATUS_NO_PERMISSION = 0x80;  // it exists; this user may not open it
inline constexpr int LINK_STATUS_DEVICE_BUSY = 0x100;   // another program holds it
inline constexpr int LINK_STATUS_NO_DEVICE = 0x200;     // no such device, or none to try
inline constexpr int LINK_STATUS_NOT_SERIAL = 0x400;    // it is not a serial port

// Room for packet data that ReadPacket fills, and the size passed in.
inline constexpr int LINK_PACKET_ROOM = 252;
inline constexpr int LINK_PACKET_REQUEST_SIZE = 64;
// Bytes of the identification record ReadIdentification fills.
inline constexpr int LINK_IDENTIFICATION_SIZE = 16;

// The library's exports.
using CreateClassInstanceFn = TSerialLink* (*)();
using DestroyClassInstanceFn = void (*)(TSerialLink*);
using GetDLLVersionFn = bool (*)(FILE_VERSION_DATA*);

inline constexpr const char* kCreateClassInstanceExport = "_CreateClassInstance";
inline constexpr const char* kDestroyClassInstanceExport = "_DestroyClassInstance";
inline constexpr const char* kGetDLLVersionExport = "_GetDLLVersion";

// An optional export, looked up by the program only if it is there: the device the link has
// open or, with none open, the device of the last failed open (the one the status bits
// above are about). Copies its path into buffer, cut to size - 1 bytes and terminated when
// size > 0, and returns the path's full length: 0 when there is no such device, -1 without
// a link.
using GetLinkDeviceFn = int (*)(TSerialLink* link, char* buffer, int size);
inline constexpr const char* kGetLinkDeviceExport = "_GetLinkDevice";

// An optional export: forgets every controller byte the link keeps from earlier transfers,
// so that the next read asks the controller itself. A check of what the controller holds
// calls it first. Libraries that keep nothing need not have it.
using ForgetLinkCacheFn = void (*)(TSerialLink* link);
inline constexpr const char* kForgetLinkCacheExport = "_ForgetLinkCache";

// An optional export: the machine's USB serial adapters, one a line, each line the device,
// its /dev/serial/by-id name, USB vendor:product, manufacturer, product, serial number and
// driver, tab-separated (empty where unknown). Copies as _GetLinkDevice does and returns
// the text's full length.
using ListSerialAdaptersFn = int (*)(char* buffer, int size);
inline constexpr const char* kListSerialAdaptersExport = "_ListSerialAdapters";

// An optional export: the device to try first when the link searches for the controller
// (the adapter that answered last time), by its node or its by-id name; empty for none.
using PreferLinkDeviceFn = void (*)(TSerialLink* link, const char* device);
inline constexpr const char* kPreferLinkDeviceExport = "_PreferLinkDevice";

// An optional export: the one device the link's searches try, by its node or its by-id name
// (a replugged adapter is followed to its new node); empty for the automatic search again.
using UseLinkDeviceFn = void (*)(TSerialLink* link, const char* device);
inline constexpr const char* kUseLinkDeviceExport = "_UseLinkDevice";

// The hook through which the library reaches the program's windows (MSG_LINK_STATE,
// MSG_LINK_PROGRESS). The program exports it; the library looks it up at run time and
// stays silent where no program provides it.
using HostMessageHookFn = void (*)(unsigned msg, WParam wparam, LParam lparam);
inline constexpr const char* kHostMessageHookExport = "SerQorHostMessage";

}  // namespace vzt

// Declarations of the exports, for the library's own definitions.
extern "C" {
vzt::TSerialLink* _CreateClassInstance();
void _DestroyClassInstance(vzt::TSerialLink* link);
bool _GetDLLVersion(vzt::FILE_VERSION_DATA* version);
int _GetLinkDevice(vzt::TSerialLink* link, char* buffer, int size);
void _ForgetLinkCache(vzt::TSerialLink* link);
}
