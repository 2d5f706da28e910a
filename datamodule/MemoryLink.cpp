#include "datamodule/MemoryLink.h"

namespace vzt {

bool MemoryLink::Read(const Cell& cell, int* value) {
  const auto it = image_.find(cell);
  if (!value || it == image_.end()) return Refuse();
  *value = it->second;
  status_ = 0;
  return true;
}

bool MemoryLink::Write(const Cell& cell, int code, int value) {
  image_[cell] = value;
  journal_.push_back(CellWrite{cell, code});
  status_ = 0;
  return true;
}

// What the real controller answers for data it does not define.
bool MemoryLink::Refuse() {
  status_ = LINK_STATUS_NOT_DEFINED;
  return false;
}

}  // namespace vzt
