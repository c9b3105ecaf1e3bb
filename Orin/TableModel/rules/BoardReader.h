#pragma once

// What the rules read of a board (a network description row), of its serial
// protocol row and of a control-panel device, through small interfaces, so
// that the rules do not depend on those tables' classes.

#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/tables/IRow.h"

namespace orin::model {

class BoardReader {
 public:
  virtual ~BoardReader() = default;
  virtual int32_t BoardType(const IRow& board) const = 0;
  virtual std::string Name(const IRow& board) const = 0;
  // The board's serial protocol row, or none.
  virtual std::shared_ptr<IRow> SerialRow(const IRow& board) const = 0;
  // The protocol of port pair 1 to 8 of a serial protocol row.
  virtual int32_t Protocol(const IRow& serialRow, int16_t portPair) const = 0;
};

class DeviceReader {
 public:
  virtual ~DeviceReader() = default;
  virtual std::string Address(const IRow& device) const = 0;
  virtual std::shared_ptr<IRow> Board(const IRow& device) const = 0;
  // The port number in decimal; empty for a device without a port.
  virtual std::string Port(const IRow& device) const = 0;
};

// Reads the rows of the network description and serial protocol tables; a row
// of any other kind cannot be read (the rule's step fails).
const BoardReader& TableBoardReader();
// Reads the rows of the control-panel device table; a row of another kind cannot be read.
const DeviceReader& TableDeviceReader();

// The readers the rules use. Stand-in rows (the fixtures) install their own;
// boards are otherwise read by TableBoardReader. Without a device reader, the
// rules that need it find nothing to read and fail their step.
const BoardReader* InstalledBoardReader();
const BoardReader* InstallBoardReader(const BoardReader* reader);  // returns the previous one
const DeviceReader* InstalledDeviceReader();
const DeviceReader* InstallDeviceReader(const DeviceReader* reader);

}  // namespace orin::model
