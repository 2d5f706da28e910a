#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "components/comm/SerialLink.h"
#include "datamodule/ControllerCells.h"

namespace vzt {

// What a load did to the in-memory controller, in order: each write of a cell (with the
// request code the item passed) and each wait a handler asked for.
struct CellWrite {
  Cell cell;
  int code = 0;
};
struct HandlerWait {
  std::uint32_t ms = 0;
};
using LoadEvent = std::variant<CellWrite, HandlerWait>;

// A link to an in-memory controller that holds an image of the real one's configuration.
// Reads answer from the image, writes change it and are noted in the journal; nothing
// reaches a device. Live data and identification are not there.
class MemoryLink final : public TSerialLink {
 public:
  explicit MemoryLink(ControllerImage image) : image_(std::move(image)) {}

  const ControllerImage& Image() const { return image_; }
  const std::vector<LoadEvent>& Journal() const { return journal_; }
  void NoteWait(std::uint32_t ms) { journal_.push_back(HandlerWait{ms}); }

  int GetPort() override { return 0; }
  void SetupBegin(int) override {}
  void SelectPort(int) override {}
  void ReleaseLink() override {}
  int IsOpen() override { return 1; }
  int Open() override { return 1; }
  void Close() override {}
  int GetStatus() override { return status_; }
  void UseDefaultMode() override {}
  void UseAlternateMode() override {}
  bool ReadValue(int code, int* value) override { return Read(Cell{false, 0, code, -1, -1}, value); }
  bool ReadElement(int code, int* value, int row) override {
    return Read(Cell{false, 0, code, row, -1}, value);
  }
  bool ReadPacket(int, void*, int*) override { return Refuse(); }
  bool WriteValue(int code, int value) override { return Write(Cell{false, 0, code, -1, -1}, code, value); }
  bool WriteElement(int code, int row, int value) override {
    return Write(Cell{false, 0, code, row, -1}, code, value);
  }
  bool WriteMatrixElement(int code, int row, int col, int value) override {
    return Write(Cell{false, 0, code, row, col}, code, value);
  }
  bool ReadIdentification(unsigned char*) override { return Refuse(); }
  void SetupEnd(int) override {}
  bool WriteByAddress(int code, int address, int value) override {
    return Write(Cell{true, address, 0, -1, -1}, code, value);
  }
  bool ReadMatrixElement(int code, int* value, int row, int col) override {
    return Read(Cell{false, 0, code, row, col}, value);
  }
  bool ReadByAddress(int, int address, int* value) override {
    return Read(Cell{true, address, 0, -1, -1}, value);
  }

 private:
  bool Read(const Cell& cell, int* value);
  bool Write(const Cell& cell, int code, int value);
  bool Refuse();

  ControllerImage image_;
  std::vector<LoadEvent> journal_;
  int status_ = 0;
};

}  // namespace vzt
