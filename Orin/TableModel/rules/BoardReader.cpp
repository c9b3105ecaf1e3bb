#include "Orin/TableModel/rules/BoardReader.h"

#include <utility>

namespace orin::model {
namespace {
thread_local const BoardReader* t_boards = nullptr;
thread_local const DeviceReader* t_devices = nullptr;
}  // namespace

const BoardReader* InstalledBoardReader() {
  return t_boards ? t_boards : &TableBoardReader();
}
const BoardReader* InstallBoardReader(const BoardReader* reader) {
  return std::exchange(t_boards, reader);
}
const DeviceReader* InstalledDeviceReader() {
  return t_devices;
}
const DeviceReader* InstallDeviceReader(const DeviceReader* reader) {
  return std::exchange(t_devices, reader);
}

}  // namespace orin::model
