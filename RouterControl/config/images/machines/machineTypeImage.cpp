#include "RouterControl/config/images/machines/machineTypeImage.h"

namespace rc {
namespace {

constexpr std::size_t kNumber = 8, kFlag = 10;
constexpr ListField kMachineTypeImageFields[] = {{kNumber, 2}, {kFlag, 2}};

}  // namespace

MachineTypeImage::MachineTypeImage() : ListImage({.className = "MachineTypeImage"}) {
  std::memcpy(default_.data(), "Default\0", 8);
  SetField16(default_.data(), kNumber, 0xFFFF);
  SetField16(default_.data(), kFlag, 0xFFFF);
  UseDefault(default_.data());
}

int MachineTypeImage::Restore(Buffer buffer, bool verbose) {
  return RestoreList(buffer, "dev_type", kElementSize, kMachineTypeImageFields, verbose);
}

void MachineTypeImage::ListShow(WHICH_IMAGE which, int /*level*/) {
  const ListCopy& copy = Chosen(which);
  rtos::shellPrintf("    # of Machine Types: %lu\n", copy.count);
  for (unsigned long i = 0; i < copy.count; ++i) {
    const std::uint8_t* e = copy.list + i * kElementSize;
    char name[9];
    CopyName8(name, reinterpret_cast<const char*>(e));
    const bool flag = Field16(e, kFlag) != 0;
    rtos::shellPrintf("%d: -----------\n", static_cast<int>(i));
    rtos::shellPrintf("        Name: %s\n", name);
    rtos::shellPrintf("  Machine No: 0x%04X\n", Field16(e, kNumber));
    rtos::shellPrintf("Machine Flag: %d (%s)\n", Field16(e, kFlag), flag ? "true" : "false");
  }
}

}  // namespace rc
