/*
 * Maps each number component to the controller cell it lives in, moves single values through a
 * serial link by cell, and reads all writable numbers' cells into one map. ReadControllerImage
 * clears the connection's link cache first, holds the connection lock for the whole sweep, and
 * reads each distinct cell only once.
 */
#include "datamodule/ControllerCells.h"

#include <mutex>

#include "components/comm/QorConnection.h"
#include "components/data/SerialData.h"
#include "datamodule/SerialDataModule.h"

namespace vzt {

Cell CellOf(const TQorNumber& item) {
  // An address cell keeps only the address, so items sharing a byte under different masks compare
  // equal and share one cell.
  if (item.ByAddress) return Cell{true, item.Address, 0, -1, -1};
  return Cell{false, 0, static_cast<int>(item.RequestCode()), item.RowIndex(), item.ColIndex()};
}

bool ReadCell(TSerialLink& link, const Cell& cell, int code, int* value) {
  if (cell.byAddress) return link.ReadByAddress(code, cell.address, value);
  if (cell.row < 0) return link.ReadValue(cell.code, value);
  if (cell.col < 0) return link.ReadElement(cell.code, value, cell.row);
  return link.ReadMatrixElement(cell.code, value, cell.row, cell.col);
}

bool WriteCell(TSerialLink& link, const Cell& cell, int code, int value) {
  if (cell.byAddress) return link.WriteByAddress(code, cell.address, value);
  if (cell.row < 0) return link.WriteValue(cell.code, value);
  if (cell.col < 0) return link.WriteElement(cell.code, cell.row, value);
  return link.WriteMatrixElement(cell.code, cell.row, cell.col, value);
}

ImageRead ReadControllerImage(TSerialDataModule& module) {
  ImageRead read;
  TQorConnection* connection = module.QorConnection();
  if (!connection->LinkOpen()) {
    read.failedParameter = "-";
    return read;
  }
  connection->ForgetLinkCache();
  ControllerImage image;
  std::lock_guard guard(connection->Lock());
  TSerialLink& link = *connection->Link();
  for (Component* component : module.Components()) {
    auto* item = dynamic_cast<TQorNumber*>(component);
    if (!item || item->ReadOnly) continue;
    const Cell cell = CellOf(*item);
    // A byte shared by several items is read only for the first of them.
    if (image.contains(cell)) continue;
    int value = 0;
    if (ReadCell(link, cell, static_cast<int>(item->RequestCode()), &value)) {
      image[cell] = value;
    } else if ((link.GetStatus() & LINK_STATUS_NOT_DEFINED) == 0 || link.IsOpen() == 0) {
      read.failedParameter = item->Name();
      return read;
    }
  }
  read.image = std::move(image);
  return read;
}

}  // namespace vzt
