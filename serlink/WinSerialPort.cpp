#include "serlink/WinSerialPort.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/WinText.h"

namespace vzt {

namespace {

// A write that cannot get rid of its bytes in this time means the device is stuck or gone.
constexpr DWORD kWriteStallMs = 1000;

HANDLE Handle(void* handle) { return static_cast<HANDLE>(handle); }

bool SupportedBaud(int baud) {
  return baud == 9600 || baud == 19200 || baud == 38400 || baud == 57600 || baud == 115200;
}

// The open failures in the errno terms the link reports them in. A port another program
// holds is refused as access denied.
int ErrnoFor(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EBUSY;
    default:
      return EIO;
  }
}

bool IsComName(const std::string& device) {
  if (device.size() < 4 || device.size() > 6) return false;
  if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, device.c_str(), 3, "COM", 3) != CSTR_EQUAL)
    return false;
  return std::all_of(device.begin() + 3, device.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

WinSerialPort::~WinSerialPort() { Close(); }

std::string WinSerialPort::DevicePath(const std::string& device) {
  return IsComName(device) ? "\\\\.\\" + device : device;
}

bool WinSerialPort::Open(const std::string& device, int baud) {
  Close();
  open_error_ = 0;
  // No sharing: a second program on the line would garble our frames.
  HANDLE handle = CreateFileW(WideFromUtf8(DevicePath(device)).c_str(), GENERIC_READ | GENERIC_WRITE,
                              0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FailOpen(ErrnoFor(GetLastError()));
  handle_ = handle;
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(handle, &dcb)) return FailOpen(ENOTTY);
  if (!ConfigureLine(baud)) return FailOpen(EINVAL);
  DiscardInput();
  return true;
}

bool WinSerialPort::FailOpen(int error) {
  Close();
  open_error_ = error != 0 ? error : EIO;
  return false;
}

void WinSerialPort::Close() {
  if (!handle_) return;
  CloseHandle(Handle(handle_));
  handle_ = nullptr;
  read_timeout_ms_ = -1;
}

// Raw 8N1 without flow control, with DTR and RTS up as the interface cables expect.
bool WinSerialPort::ConfigureLine(int baud) {
  if (!SupportedBaud(baud)) return false;
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(Handle(handle_), &dcb)) return false;
  dcb.BaudRate = static_cast<DWORD>(baud);
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  if (!SetCommState(Handle(handle_), &dcb)) return false;
  read_timeout_ms_ = -1;
  return SetReadTimeout(0);
}

// A read returns as soon as a byte is there, or after timeout_ms with none; 0 returns at
// once with whatever has arrived.
bool WinSerialPort::SetReadTimeout(int timeout_ms) {
  if (timeout_ms == read_timeout_ms_) return true;
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  if (timeout_ms > 0) {
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(timeout_ms);
  }
  timeouts.WriteTotalTimeoutConstant = kWriteStallMs;
  if (!SetCommTimeouts(Handle(handle_), &timeouts)) return false;
  read_timeout_ms_ = timeout_ms;
  return true;
}

bool WinSerialPort::SetBaud(int baud) { return IsOpen() && ConfigureLine(baud); }

void WinSerialPort::DiscardInput() {
  if (IsOpen()) PurgeComm(Handle(handle_), PURGE_RXCLEAR | PURGE_RXABORT);
}

bool WinSerialPort::Write(std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return false;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    DWORD n = 0;
    const auto chunk = static_cast<DWORD>(bytes.size() - sent);
    if (!WriteFile(Handle(handle_), bytes.data() + sent, chunk, &n, nullptr) || n == 0) return false;
    sent += n;
  }
  return true;
}

int WinSerialPort::Read(std::span<std::uint8_t> into, int timeout_ms) {
  if (!IsOpen()) return kDeviceLost;
  if (into.empty()) return 0;
  if (!SetReadTimeout(std::max(timeout_ms, 0))) return kDeviceLost;
  DWORD n = 0;
  const auto wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), MAXDWORD));
  if (!ReadFile(Handle(handle_), into.data(), wanted, &n, nullptr)) {
    DWORD errors = 0;
    // A line error (framing, overrun) leaves the port usable once it is cleared.
    if (ClearCommError(Handle(handle_), &errors, nullptr) && errors != 0) return 0;
    return kDeviceLost;
  }
  return static_cast<int>(n);
}

}  // namespace vzt
