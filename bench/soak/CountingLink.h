#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "components/comm/SerialLink.h"

namespace vzt::soak {

// Stands between the program and the library's link object: every operation goes through
// unchanged, and those that move data over the line are counted and timed. The counts go on
// across link objects (a new one for every connection, as the program makes).
class CountingLink final : public TSerialLink {
 public:
  void Use(TSerialLink* link) { link_ = link; }

  int GetPort() override { return link_->GetPort(); }
  void SetupBegin(int reserved) override { link_->SetupBegin(reserved); }
  void SelectPort(int port) override { link_->SelectPort(port); }
  void ReleaseLink() override { link_->ReleaseLink(); }
  int IsOpen() override { return link_->IsOpen(); }
  int Open() override;
  void Close() override { link_->Close(); }
  int GetStatus() override { return link_->GetStatus(); }
  void UseDefaultMode() override { link_->UseDefaultMode(); }
  void UseAlternateMode() override { link_->UseAlternateMode(); }
  bool ReadValue(int code, int* value) override;
  bool ReadElement(int code, int* value, int row) override;
  bool ReadPacket(int code, void* data, int* size) override;
  bool WriteValue(int code, int value) override;
  bool WriteElement(int code, int row, int value) override;
  bool WriteMatrixElement(int code, int row, int col, int value) override;
  bool ReadIdentification(unsigned char* record) override;
  void SetupEnd(int reserved) override { link_->SetupEnd(reserved); }
  bool WriteByAddress(int code, int address, int value) override;
  bool ReadMatrixElement(int code, int* value, int row, int col) override;
  bool ReadByAddress(int code, int address, int* value) override;

  std::uint64_t Transfers() const { return transfers_; }
  std::uint64_t Failures() const { return failures_; }
  std::uint64_t Writes() const { return writes_; }
  double LargestLatencyMs() const { return largest_ms_; }
  const std::string& SlowestOperation() const { return slowest_; }

 private:
  template <class Operation>
  bool Count(const char* name, Operation operation);

  TSerialLink* link_ = nullptr;
  std::uint64_t transfers_ = 0;
  std::uint64_t failures_ = 0;
  std::uint64_t writes_ = 0;
  double largest_ms_ = 0;
  std::string slowest_;
};

}  // namespace vzt::soak
