/*
 * Wraps another link and forwards each call shown here through Count, which times it with the
 * steady clock and tallies transfers, failures and the name of the slowest call. The write methods
 * also raise a write count before forwarding. Results pass back unchanged, so callers see the
 * wrapped link's own answers.
 */
#include "bench/soak/CountingLink.h"

namespace vzt::soak {

// Count runs the call exactly once, and every call adds to transfers_ whether it succeeds or
// fails.
template <class Operation>
bool CountingLink::Count(const char* name, Operation operation) {
  const auto start = std::chrono::steady_clock::now();
  const bool ok = operation();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ++transfers_;
  if (!ok) ++failures_;
  // The comparison is strict, so on a tie the earlier name stays: after two 12 ms calls, Open then
  // ReadPacket, slowest_ is still Open.
  if (ms > largest_ms_) {
    largest_ms_ = ms;
    slowest_ = name;
  }
  return ok;
}

int CountingLink::Open() {
  int result = 0;
  // Count treats any nonzero result as success, but the lambda keeps the raw value, so a result of
  // 2 is returned as 2.
  Count("Open", [&] { return (result = link_->Open()) != 0; });
  return result;
}

bool CountingLink::ReadValue(int code, int* value) {
  return Count("ReadValue", [&] { return link_->ReadValue(code, value); });
}

bool CountingLink::ReadElement(int code, int* value, int row) {
  return Count("ReadElement", [&] { return link_->ReadElement(code, value, row); });
}

bool CountingLink::ReadPacket(int code, void* data, int* size) {
  return Count("ReadPacket", [&] { return link_->ReadPacket(code, data, size); });
}

bool CountingLink::WriteValue(int code, int value) {
  // writes_ rises before the call, so a failed write counts both as a write and as a failure.
  ++writes_;
  return Count("WriteValue", [&] { return link_->WriteValue(code, value); });
}

bool CountingLink::WriteElement(int code, int row, int value) {
  ++writes_;
  return Count("WriteElement", [&] { return link_->WriteElement(code, row, value); });
}

bool CountingLink::WriteMatrixElement(int code, int row, int col, int value) {
  ++writes_;
  return Count("WriteMatrixElement", [&] { return link_->WriteMatrixElement(code, row, col, value); });
}

bool CountingLink::ReadIdentification(unsigned char* record) {
  return Count("ReadIdentification", [&] { return link_->ReadIdentification(record); });
}

bool CountingLink::WriteByAddress(int code, int address, int value) {
  ++writes_;
  return Count("WriteByAddress", [&] { return link_->WriteByAddress(code, address, value); });
}

bool CountingLink::ReadMatrixElement(int code, int* value, int row, int col) {
  return Count("ReadMatrixElement", [&] { return link_->ReadMatrixElement(code, value, row, col); });
}

bool CountingLink::ReadByAddress(int code, int address, int* value) {
  return Count("ReadByAddress", [&] { return link_->ReadByAddress(code, address, value); });
}

}  // namespace vzt::soak
