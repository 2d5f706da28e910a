#pragma once

#include <compare>
#include <map>
#include <optional>
#include <string>

namespace vzt {

class TQorNumber;
class TSerialDataModule;
class TSerialLink;

// One place in the controller a parameter lives in: a byte by address, or a value reached
// by request code (and row and column). Parameters that share a byte share its cell.
struct Cell {
  bool byAddress = true;
  int address = 0;  // by address
  int code = 0;     // by code
  int row = -1, col = -1;

  auto operator<=>(const Cell&) const = default;
};

Cell CellOf(const TQorNumber& item);

// The configuration parameters' cells, as one read of the controller found them. A cell
// the controller does not define is absent.
using ControllerImage = std::map<Cell, int>;

struct ImageRead {
  std::optional<ControllerImage> image;
  std::string failedParameter;  // the component whose cell could not be read
};

// Reads every configuration parameter's cell from the controller itself, not from bytes
// the link kept. The caller holds no lock and has paused the refresher.
ImageRead ReadControllerImage(TSerialDataModule& module);

// One transfer of a cell on a link; `code` is what the item would pass as its request code.
bool ReadCell(TSerialLink& link, const Cell& cell, int code, int* value);
bool WriteCell(TSerialLink& link, const Cell& cell, int code, int value);

}  // namespace vzt
