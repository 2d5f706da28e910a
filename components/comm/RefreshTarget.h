#pragma once

namespace vzt {

// What the refresher hands a fetched value to: the data items take it this way, so the
// refresher knows nothing of their classes.
class RefreshTarget {
 public:
  // The fetched words: one value, or a packet's length word and its words.
  virtual void UpdateData(const void* buffer) = 0;

 protected:
  ~RefreshTarget() = default;
};

}  // namespace vzt
