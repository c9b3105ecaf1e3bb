#include "RouterControl/config/images/machines/machineControlImage.h"

namespace rc {
namespace {

// Offsets of the "dev_spec" fields.
enum : std::size_t {
  kName = 0, kBoard = 8, kPort = 10, kDriver = 12, kDevType = 14, kExpType = 16, kAddress = 18,
  kLocalDev = 22, kGroups = 24, kInput = 28, kOutput = 30, kPreroll = 32
};

constexpr ListField kFields[] = {{kBoard, 2},   {kPort, 2},     {kDriver, 2}, {kDevType, 2}, {kExpType, 2},
                                 {kAddress, 4}, {kLocalDev, 2}, {kGroups, 4}, {kInput, 2},   {kOutput, 2},
                                 {kPreroll, 2}};

// The board whose devices a copy's lookups take: the staged identity while a new set
// is restored.
std::uint16_t BoardOf(ConfigData::WHICH_IMAGE which) {
  return which == ConfigData::CURRENT_IMAGE ? ConfigData::GetMyEquivalentBoardNumber()
                                            : ConfigData::GetRestoreEquivalentBoardNumber();
}

}  // namespace

MachineControlImage::MachineControlImage() : ListImage({.className = "MachineControlImage"}) {
  std::memcpy(default_.data() + kName, "Default\0", 8);
  for (const ListField& f : kFields) {
    if (f.width == 2) SetField16(default_.data(), f.at, kNone);
  }
  SetField16(default_.data(), kPreroll, 0);
  SetField32(default_.data(), kAddress, 0xFFFFFFFF);
  SetField32(default_.data(), kGroups, 0);
  UseDefault(default_.data());
}

int MachineControlImage::Restore(Buffer buffer, bool verbose) {
  return RestoreList(buffer, "dev_spec", kElementSize, kFields, verbose);
}

std::uint16_t MachineControlImage::GetAltPortNo(std::uint16_t device) const {
  if (device >= Chosen(ALTERNATE_IMAGE).count) {
    BadRequest("cpNo out of range");
    return kNone;
  }
  return Field16(Chosen(ALTERNATE_IMAGE).list + device * kElementSize, kPort);
}

std::uint16_t MachineControlImage::GetLogDevNo(std::uint16_t port, WHICH_IMAGE which) const {
  const ListCopy& copy = Chosen(which);
  for (unsigned long i = 0; i < copy.count; ++i) {
    const std::uint8_t* e = copy.list + i * kElementSize;
    if (Field16(e, kBoard) == BoardOf(which) && Field16(e, kPort) == port) {
      return static_cast<std::uint16_t>(i);
    }
  }
  return kNone;
}

void MachineControlImage::ListShow(WHICH_IMAGE which, int level) {
  const ListCopy& copy = Chosen(which);
  rtos::shellPrintf("    Dev Count: %lu\n", copy.count);
  for (unsigned long i = 0; i < copy.count; ++i) {
    const std::uint8_t* e = copy.list + i * kElementSize;
    if (level == 0 && Field16(e, kBoard) != BoardOf(which)) continue;
    char name[9];
    CopyName8(name, reinterpret_cast<const char*>(e + kName));
    rtos::shellPrintf("%d: -----------\n", static_cast<int>(i));
    rtos::shellPrintf("     Name: %s\n", name);
    rtos::shellPrintf(" Board No: %d\n", Field16(e, kBoard));
    rtos::shellPrintf("  Port No: %d\n", Field16(e, kPort));
    rtos::shellPrintf("  Address: 0x%08lX\n", static_cast<unsigned long>(Field32(e, kAddress)));
    rtos::shellPrintf(" Dev Type: 0x%04X\n", Field16(e, kDevType));
    rtos::shellPrintf(" Exp Type: 0x%04X\n", Field16(e, kExpType));
    rtos::shellPrintf("Drvr Type: %d\n", Field16(e, kDriver));
    rtos::shellPrintf("Deleg Grp: 0x%08lX\n", static_cast<unsigned long>(Field32(e, kGroups)));
    rtos::shellPrintf(" Input No: %d\n", Field16(e, kInput));
    rtos::shellPrintf("Output No: %d\n", Field16(e, kOutput));
    rtos::shellPrintf("  Preroll: %d\n", Field16(e, kPreroll));
    rtos::shellPrintf("Local Dev: 0x%04X\n", Field16(e, kLocalDev));
  }
}

}  // namespace rc
