#pragma once

#include "serlink/SerialPort.h"

namespace vzt {

// A COM port through the system's communications API: the line set up in the DCB, reads
// that wait through COMMTIMEOUTS (nothing spins).
class WinSerialPort final : public SerialPort {
 public:
  WinSerialPort() = default;
  ~WinSerialPort() override;
  WinSerialPort(const WinSerialPort&) = delete;
  WinSerialPort& operator=(const WinSerialPort&) = delete;

  bool Open(const std::string& device, int baud) override;
  int OpenError() const override { return open_error_; }
  void Close() override;
  bool IsOpen() const override { return handle_ != nullptr; }
  bool SetBaud(int baud) override;
  void DiscardInput() override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  int Read(std::span<std::uint8_t> into, int timeout_ms) override;

  // "COM12" as the system's device path "\\.\COM12"; any other name unchanged.
  static std::string DevicePath(const std::string& device);

 private:
  bool ConfigureLine(int baud);
  bool SetReadTimeout(int timeout_ms);
  bool FailOpen(int error);

  void* handle_ = nullptr;
  int read_timeout_ms_ = -1;  // the one the port has now
  int open_error_ = 0;
};

}  // namespace vzt
