#include "RouterControl/config/images/engine/configData.h"

#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/images/engine/configDebug.h"
#include "RouterControl/core/coreServices.h"
#include "RouterControl/host/shell/shell.h"
#include "formats/listContainer.h"

namespace rc {

std::uint16_t ConfigData::boardNumber = 0xFFFF;
std::uint16_t ConfigData::equivalentBoardNumber = 0xFFFF;
std::uint8_t ConfigData::boardType = 0;
bool ConfigData::staged = false;
std::uint16_t ConfigData::stagedNumber = 0xFFFF;
std::uint16_t ConfigData::stagedEquivalent = 0xFFFF;
std::uint8_t ConfigData::stagedType = 0;

void ConfigData::CallNotify() {
  if (changed_) {
    configDebug(Severity::INFO, "%s image changed call observer updates", {GetImageName()});
    Notify();
  } else {
    configDebug(Severity::INFO, "%s image unchanged, don't swap", {GetImageName()});
  }
}

void ConfigData::ChangeObservers() {
  if (changed_) {
    Change();
    changed_ = false;
  }
}

std::uint16_t ConfigData::GetRestoreEquivalentBoardNumber() {
  return staged ? stagedEquivalent : equivalentBoardNumber;
}

void ConfigData::StageIdentity(std::uint16_t number, std::uint16_t equivalent, std::uint8_t type) {
  staged = true;
  stagedNumber = number;
  stagedEquivalent = equivalent;
  stagedType = type;
}

void ConfigData::CommitStagedIdentity() {
  if (staged) {
    boardNumber = stagedNumber;
    equivalentBoardNumber = stagedEquivalent;
    boardType = stagedType;
    staged = false;
  }
}

void ConfigData::ResetIdentity() {
  boardNumber = equivalentBoardNumber = 0xFFFF;
  boardType = 0;
  staged = false;
}

void ConfigData::BadRequest(const char* reason, std::source_location where) {
  bsp::kx7000DiagDisplayPost(75);
  logEvent(Severity::ERROR, Component::CONFIG, Effects::OPERATIONS, 75, {reason, coreServices().taskId()}, where);
}

void ConfigData::MissingList(const char* listName, std::source_location where) const {
  bsp::kx7000DiagDisplayPost(86);
  logEvent(Severity::ERROR, Component::CONFIG, Effects::OPERATIONS, 86, {GetImageName(), listName}, where);
}

void ConfigData::InvalidSwap(std::source_location where) const {
  bsp::kx7000DiagDisplayPost(89);
  logEvent(Severity::ERROR, Component::CONFIG, Effects::OPERATIONS, 89, {GetImageName()}, where);
}

int getMyBoardNo() {
  return ConfigData::GetMyBoardNumber();
}

int getMyBoardType() {
  return ConfigData::GetMyBoardType();
}

int ConfigDataShow() {
  rtos::shellPrintf("boardNumber is %d\n", ConfigData::GetMyBoardNumber());
  rtos::shellPrintf("equivalentBoardNumber is %d\n", ConfigData::GetMyEquivalentBoardNumber());
  return 0;
}

void BigToHost16(std::uint16_t& field) {
  field = formats::readBigEndian16(reinterpret_cast<const std::uint8_t*>(&field));
}

void BigToHost16(std::int16_t& field) {
  field = static_cast<std::int16_t>(formats::readBigEndian16(reinterpret_cast<const std::uint8_t*>(&field)));
}

void BigToHost16At(std::uint8_t* field) { StoreHost16(field, formats::readBigEndian16(field)); }

std::uint16_t LoadHost16(const std::uint8_t* field) {
  std::uint16_t value;
  std::memcpy(&value, field, sizeof value);
  return value;
}

std::uint32_t LoadHost32(const std::uint8_t* field) {
  std::uint32_t value;
  std::memcpy(&value, field, sizeof value);
  return value;
}

void StoreHost16(std::uint8_t* field, std::uint16_t value) { std::memcpy(field, &value, sizeof value); }

void StoreHost32(std::uint8_t* field, std::uint32_t value) { std::memcpy(field, &value, sizeof value); }

}  // namespace rc
