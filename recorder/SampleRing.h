#pragma once

#include <cstddef>
#include <vector>

#include "recorder/LiveSample.h"

namespace vzt {

// The last `capacity` samples, oldest first. Pushing into a full ring overwrites the
// oldest sample in place, so memory stays what the capacity asks for.
class SampleRing {
 public:
  explicit SampleRing(std::size_t capacity);

  void Push(const LiveSample& sample);
  void Clear();

  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return slots_.size(); }
  bool Empty() const { return size_ == 0; }
  // i = 0 is the oldest sample kept; i must be below Size().
  const LiveSample& At(std::size_t i) const;
  const LiveSample& Newest() const { return At(size_ - 1); }
  // Every sample ever pushed, also those overwritten since.
  std::size_t TotalPushed() const { return pushed_; }

 private:
  std::vector<LiveSample> slots_;
  std::size_t first_ = 0;
  std::size_t size_ = 0;
  std::size_t pushed_ = 0;
};

}  // namespace vzt
