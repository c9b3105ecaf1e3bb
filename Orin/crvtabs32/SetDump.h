#pragma once
// Prints a compiled set for people: its lists with their lengths and CRCs, and chosen
// tables (boards, switcher levels, inputs, outputs, tie-line groups, panels, a tie-line
// path). Passwords are never printed.

#include <ostream>

#include "Orin/crvtabs32/tables/PathData.h"

namespace suite::crvtabs {

class CompositeFile;

class SetDump {
 public:
  SetDump(CompositeFile& file, std::ostream& out) : file_(file), out_(out) {}

  // The stored and the computed file CRC, then every list: name, length, CRC-16.
  void Lists();
  void Boards();
  void Switchers();
  void Inputs();
  void Outputs();
  void Paths();
  void Panels();
  // Each serial port of "sbprtnew" with its board's name, the board's protocol code, its baud
  // rate ("baudrate") and the program list "protonew" names for the code, with the bytes the
  // set carries of it; a set without the port lists has no serial ports.
  void SerialPorts();
  // The other end of the tie line given by `request` (see PathFinding).
  void TiePath(path_info request);

 private:
  CompositeFile& file_;
  std::ostream& out_;
};

}  // namespace suite::crvtabs
