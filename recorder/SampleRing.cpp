/*
 * A fixed vector used circularly: first_ is the oldest slot, and index i maps to slot (first_ + i)
 * modulo the capacity.
 */
#include "recorder/SampleRing.h"

#include <stdexcept>

namespace vzt {

// Zero becomes one slot, so the modulo in Push and At never divides by zero.
SampleRing::SampleRing(std::size_t capacity) : slots_(capacity == 0 ? 1 : capacity) {}

void SampleRing::Push(const LiveSample& sample) {
  const std::size_t capacity = slots_.size();
  if (size_ < capacity) {
    slots_[(first_ + size_) % capacity] = sample;
    ++size_;
  } else {
    slots_[first_] = sample;  // assignment reuses the slot's packet storage
    first_ = (first_ + 1) % capacity;
  }
  ++pushed_;
}

void SampleRing::Clear() {
  // Clear keeps the slots' storage and the count of pushes.
  first_ = 0;
  size_ = 0;
}

const LiveSample& SampleRing::At(std::size_t i) const {
  if (i >= size_) throw std::out_of_range("SampleRing::At");
  return slots_[(first_ + i) % slots_.size()];
}

}  // namespace vzt
