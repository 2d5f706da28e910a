#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vzt::fuzz {

// Takes the parts of a structured input from the front of the fuzzer's bytes. Past the end
// every read gives zeros or nothing, so any input is a valid script.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : rest_(data, size) {}

  bool Empty() const { return rest_.empty(); }
  std::size_t Remaining() const { return rest_.size(); }

  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const std::uint8_t b = rest_.front();
    rest_ = rest_.subspan(1);
    return b;
  }

  // A number in [low, high].
  std::size_t Between(std::size_t low, std::size_t high) {
    return low + Byte() % (high - low + 1);
  }

  std::vector<std::uint8_t> Bytes(std::size_t count) {
    const std::size_t n = std::min(count, rest_.size());
    std::vector<std::uint8_t> bytes(rest_.begin(), rest_.begin() + static_cast<std::ptrdiff_t>(n));
    rest_ = rest_.subspan(n);
    return bytes;
  }

  // A length byte, then that many bytes.
  std::vector<std::uint8_t> CountedBytes() { return Bytes(Byte()); }
  std::string CountedText() {
    const std::vector<std::uint8_t> bytes = CountedBytes();
    return std::string(bytes.begin(), bytes.end());
  }

  std::vector<std::uint8_t> RestBytes() { return Bytes(rest_.size()); }
  std::string RestText() {
    const std::vector<std::uint8_t> bytes = RestBytes();
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  std::span<const std::uint8_t> rest_;
};

}  // namespace vzt::fuzz
