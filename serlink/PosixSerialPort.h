#pragma once

#include "serlink/SerialPort.h"

namespace vzt {

// The serial line through termios. Reads wait in poll(); nothing spins.
class PosixSerialPort final : public SerialPort {
 public:
  // How the device file is opened: ::open, or a stand-in in tests (it sets errno on failure).
  using OpenFunction = int (*)(const char* path, int flags);

  PosixSerialPort();
  explicit PosixSerialPort(OpenFunction open_device);
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  bool Open(const std::string& device, int baud) override;
  int OpenError() const override { return open_error_; }
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  bool SetBaud(int baud) override;
  void DiscardInput() override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  int Read(std::span<std::uint8_t> into, int timeout_ms) override;

 private:
  bool ConfigureRaw(int baud);
  bool WaitWritable();
  bool FailOpen(int error);

  OpenFunction open_device_;
  int fd_ = -1;
  bool exclusive_ = false;  // we set the exclusive mode and lift it when we close
  int open_error_ = 0;
};

}  // namespace vzt
