#pragma once

#include <termios.h>

#include "serlink/SerialPort.h"

namespace vzt {

// The serial line through termios. Reads wait in poll(); nothing spins. Whatever it changes
// on the device (the line settings, the driver's low latency) is put back on close, so a
// device that turns out to be someone else's is left as it was.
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
  // Another descriptor of the device put it in exclusive mode.
  bool HeldExclusively() const;
  bool FailOpen(int error);
  // USB adapters hold replies for a latency timer (16 ms on FTDI chips) unless asked for
  // low latency; drivers and pseudo-terminals that refuse are used as they are.
  void AskLowLatency();
  void PutBackLowLatency();
  void PutBackSettings();

  OpenFunction open_device_;
  int fd_ = -1;
  bool exclusive_ = false;  // we set the exclusive mode and lift it when we close
  int open_error_ = 0;
  termios saved_settings_{};
  bool settings_saved_ = false;
  bool low_latency_set_ = false;  // we turned it on and turn it off again
};

}  // namespace vzt
