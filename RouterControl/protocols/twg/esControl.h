#pragma once
// The requests the ES-to-TWG bridge sends its translator.

#include <cstdint>

#include "RouterControl/protocols/twg/esProtocol.h"

namespace rc {

// The ES requests of the bridge, each written as a framed packet; each returns the packet's
// length (n + 3), or 0 when nothing was written.
class ESControl : public ESProtocol {
 public:
  static int esSwitch1(std::uint8_t* out, const RouterElement& e);
  static int esCommand1(std::uint8_t* out, const RouterElement& e, std::uint8_t code);
  static int esProtectXpt(std::uint8_t* out, const RouterElement& e) { return esCommand1(out, e, 0x7B); }
  static int esUnprotectXpt(std::uint8_t* out, const RouterElement& e) { return esCommand1(out, e, 0x7C); }
  static int esChop(std::uint8_t* out, const RouterElement& e, int secondInput);
  // preset, 0x22, code for one element.
  static int esPrstReadIF(std::uint8_t* out, const RouterElement& e, std::uint8_t code);
  static int esGetStatus(std::uint8_t* out, const RouterElement& e) { return esPrstReadIF(out, e, 0x47); }
  static int esGetLockByStatus(std::uint8_t* out, const RouterElement& e) { return esPrstReadIF(out, e, 0x54); }
  static int esGetSourceMnemonics(std::uint8_t* out, const RouterElement& e) { return esPrstReadIF(out, e, 0x4E); }
  static int esGetDestMnemonics(std::uint8_t* out, const RouterElement& e) { return esPrstReadIF(out, e, 0x4F); }
  static int esGetLevelName(std::uint8_t* out, const RouterElement& e) { return esPrstReadIF(out, e, 0x5D); }
  static int esGetMyName(std::uint8_t* out) { return esPrstReadIF(out, {}, 0x4D); }
  static int esGetMatrixSize(std::uint8_t* out) { return esPrstReadIF(out, {}, 0x5C); }
  // The 13-byte preset of an element.
  static int esAddPreset(std::uint8_t* out, const RouterElement& e);
  // Frames `body` of `n` bytes into `out`; n + 3.
  static int Frame(std::uint8_t* out, const std::uint8_t* body, int n);
};

}  // namespace rc
