#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "datamodule/MemoryLink.h"

namespace vzt {

struct PlannedWrite {
  Cell cell;
  int code = 0;
  int value = 0;
};
struct PlannedWait {
  std::uint32_t ms = 0;
};
using LoadStep = std::variant<PlannedWrite, PlannedWait>;

// The transfers that bring the controller from `before` to `after`, as worked out by a load
// whose events are `journal`: each cell written once, with its final value, at the place of
// its first write, so that a value is in place before the handlers' later writes that
// depend on it (the ignition type before the thresholds it rescales); a handler's wait
// stays behind the write it followed. A cell that already holds its final value is left
// out, and so is a wait that followed only such a cell.
std::vector<LoadStep> PlanWrites(const std::vector<LoadEvent>& journal, const ControllerImage& before,
                                 const ControllerImage& after);

}  // namespace vzt
