#pragma once
// The controlled devices of the set (machines and the like): list "dev_spec", 34 bytes
// a device — name, board, port, driver, device and expansion types, address, local
// device number, delegation groups (a bit mask), input, output and preroll.

#include <array>
#include <cstdint>

#include "RouterControl/config/images/engine/listImage.h"

namespace rc {

class MachineControlImage : public ListImage {
 public:
  static constexpr std::size_t kElementSize = 34;
  static constexpr std::uint16_t kNone = 0xFFFF;

  MachineControlImage();
  const char* GetImageName() const override { return "MachineControl"; }
  bool AltIsDynamicallySwappable() const override { return AltIsValid(); }
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  // Port of the device at `device` in the alternate copy; kNone (event 75) out of range.
  std::uint16_t GetAltPortNo(std::uint16_t device) const;
  // Position of the first device of this board on `port`; kNone when none.
  std::uint16_t GetLogDevNo(std::uint16_t port, WHICH_IMAGE which) const;

 private:
  std::array<std::uint8_t, kElementSize> default_{};
};

}  // namespace rc
