/*
 * Turns a load's journal of cell writes and handler waits into the shortest list of transfers,
 * given the controller images before and after the load.
 */
#include "datamodule/WritePlan.h"

#include <optional>
#include <set>

namespace vzt {

namespace {

bool Unchanged(const Cell& cell, const ControllerImage& before, const ControllerImage& after) {
  const auto was = before.find(cell), is = after.find(cell);
  return was != before.end() && is != after.end() && was->second == is->second;
}

}  // namespace

std::vector<LoadStep> PlanWrites(const std::vector<LoadEvent>& journal, const ControllerImage& before,
                                 const ControllerImage& after) {
  std::vector<LoadStep> steps;
  std::set<Cell> planned;
  std::optional<Cell> lastWritten;
  for (const LoadEvent& event : journal) {
    if (const auto* write = std::get_if<CellWrite>(&event)) {
      lastWritten = write->cell;
      // Only a cell's first journal write is planned, and it carries after's final value. Later
      // writes to the same cell are dropped.
      if (Unchanged(write->cell, before, after) || !planned.insert(write->cell).second) continue;
      steps.push_back(PlannedWrite{write->cell, write->code, after.at(write->cell)});
    } else if (lastWritten && planned.contains(*lastWritten)) {
      steps.push_back(PlannedWait{std::get<HandlerWait>(event).ms});
    }
  }
  return steps;
}

}  // namespace vzt
