#include "RouterControl/protocols/twg/esDevice.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/twg/esToTwgController.h"

namespace rc {

namespace {

void Trace(const char* operation, int a, int b) {
  if ((esDeviceDebug & 1) != 0)
    rtos::shellPrintf("\nESDevice::%s %d %d", operation, a, b);
}

}  // namespace

ESDevice::ESDevice() : table(static_cast<std::size_t>(kLevels) * kOutputs) {}

ESDevice::Entry* ESDevice::At(int destination, int level) {
  if (destination < 0 || destination >= outputs || level < 0 || level >= levels)
    return nullptr;
  return &table[static_cast<std::size_t>(level) * kOutputs + static_cast<std::size_t>(destination)];
}

void ESDevice::Padded(char* field, const char* name, int length) {
  std::memset(field, ' ', kNameBytes);
  std::memcpy(field, name, static_cast<std::size_t>(std::clamp(length, 0, kNameBytes)));
}

bool ESDevice::GetConfirmStatus(int destination, int level) {
  const Entry* e = At(destination, level);
  return e != nullptr && (e->bits & kConfirmed) != 0;
}

int ESDevice::GetLockStatus(int destination, int level) {
  const Entry* e = At(destination, level);
  return e != nullptr && (e->bits & kLocked) != 0 ? 1 : 0;
}

int ESDevice::GetProtectStatus(int destination, int level) {
  const Entry* e = At(destination, level);
  return e != nullptr && (e->bits & kProtected) != 0 ? 1 : 0;
}

int ESDevice::GetInput(int destination, int level) {
  const Entry* e = At(destination, level);
  return e != nullptr ? e->input : -1;
}

void ESDevice::SetMyName(const char* name, int length) {
  Padded(deviceName, name, length);
}
void ESDevice::SetLevelName(const char* name, int length) {
  Padded(levelName, name, length);
}
void ESDevice::SetOutputName(const char* name, int length) {
  Padded(outputName, name, length);
}
void ESDevice::SetInputName(const char* name, int length) {
  Padded(inputName, name, length);
}

int ESDevice::Connect(int destination, int source, int level) {
  Trace("Connect", destination, source);
  Entry* e = At(destination, level);
  if (e == nullptr || source < 0 || source >= inputs)
    return -1;
  e->input = static_cast<std::int16_t>(source);
  return 0;
}

int ESDevice::MatrixSize(int levelCount, int sources, int destinations) {
  // Counts beyond the fixed table are cut to it.
  levels = std::clamp(levelCount, 0, kLevels);
  inputs = std::max(sources, 0);
  outputs = std::clamp(destinations, 0, kOutputs);
  return 0;
}

int ESDevice::Status(int level, int destination, int source, int confirmed) {
  Trace("Status", destination, source);
  Entry* e = At(destination, level);
  if (e == nullptr || source < -1 || source >= inputs)
    return -1;
  e->input = static_cast<std::int16_t>(source);
  e->bits = static_cast<std::uint8_t>(confirmed != 0 ? e->bits | kConfirmed : e->bits & ~kConfirmed);
  return 0;
}

int ESDevice::ProtectDest(int destination, int level) {
  Entry* e = At(destination, level);
  if (e == nullptr)
    return -1;
  e->bits |= kProtected;
  return 0;
}

int ESDevice::Unprotect(int destination, int level) {
  Entry* e = At(destination, level);
  if (e == nullptr)
    return -1;
  e->bits = static_cast<std::uint8_t>(e->bits & ~kProtected);
  return 0;
}

int ESDevice::LockStatus(int destination, int source, int level, int status) {
  Entry* e = At(destination, level);
  if (e == nullptr || source < 0 || source >= inputs)
    return -1;
  e->bits = static_cast<std::uint8_t>(status != 0 ? e->bits | kLocked : e->bits & ~kLocked);
  return 0;
}

void ESDevice::SystemStatus(int isActive, int isReset) {
  active = isActive;
  reset = isReset;
}

}  // namespace rc
