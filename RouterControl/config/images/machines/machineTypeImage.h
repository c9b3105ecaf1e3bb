#pragma once
// The machine types of the set: list "dev_type", 12 bytes a type — name, machine
// number and machine flag (non-zero: true).

#include <array>
#include <cstdint>

#include "RouterControl/config/images/engine/listImage.h"

namespace rc {

class MachineTypeImage : public ListImage {
 public:
  static constexpr std::size_t kElementSize = 12;

  MachineTypeImage();
  const char* GetImageName() const override { return "MachineType"; }
  bool AltIsDynamicallySwappable() const override { return AltIsValid(); }
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

 private:
  std::array<std::uint8_t, kElementSize> default_{};
};

}  // namespace rc
