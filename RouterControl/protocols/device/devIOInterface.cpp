#include "RouterControl/protocols/device/devIOInterface.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/network/ipImage.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/panels/cpLevelSetImage.h"
#include "RouterControl/config/images/panels/passwordImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/protocols/device/devCp8SetIO.h"
#include "RouterControl/protocols/device/devSerialSetIO.h"
#include "RouterControl/routing/translation/switchTranslator.h"

namespace rc {

DevIOInterface::DevIOInterface(std::uint16_t logicalPanel)
    : panel(logicalPanel),
      config(&BoardConfig::Instance()),
      description(config->GetSwitcherDescriptionImage()),
      spec(config->GetSwitcherCpSpecImage()),
      levelSets(config->GetCpLevelSetImage()),
      passwords(config->GetPasswordImage()),
      network(config->GetNetworkDescriptionImage()),
      ip(config->GetIpImage()),
      outputs(config->GetSwitcherOutputImage()) {}

std::unique_ptr<DevIOInterface> DevIOInterface::Create(std::uint16_t logicalPanel) {
  SwitcherCpSpecImage* spec = BoardConfig::Instance().GetSwitcherCpSpecImage();
  if (spec->CpModel7100Set(logicalPanel, ConfigData::CURRENT_IMAGE)) {
    return std::make_unique<DevCp8SetIO>(logicalPanel);
  }
  return std::make_unique<DevSerialSetIO>(logicalPanel);
}

void DevIOInterface::GetLogicalCpName(char* name) {
  spec->GetLogicalCpName(panel, name);
}

void DevIOInterface::GetCpName(std::uint16_t other, char* name) {
  spec->GetLogicalCpName(other, name);
}

void DevIOInterface::GetPassword(PT::PasswordParameters& record) {
  char text[16] = {};
  passwords->GetPasswordPerLevel(record.level, text);
  record.length = 6;
  std::memcpy(record.password, text, 6);
  record.password[6] = '\0';
}

void DevIOInterface::GetBoardInfo(PT::BoardInfoElement& record) {
  record.ipAddress = ip->GetIpAddr(record.board).s_addr;
  if (record.board >= network->GetNumberOfBoards()) {
    return;
  }
  if (const std::uint8_t* ethernet = network->GetBoardAddress(record.board)) {
    std::memcpy(record.ethernet, ethernet, sizeof record.ethernet);
  }
  record.typeCode = static_cast<std::uint8_t>(network->GetBoardType(record.board));
  record.redundant = network->GetRedundant(record.board);
  network->GetBoardName(record.board, record.name);
  record.name[8] = '\0';
  network->GetBoardTypeName(record.board, record.typeName);
  record.typeName[8] = '\0';
}

void DevIOInterface::GetGroupName(PT::PathDataParameters& record) {
  std::snprintf(record.groupName, sizeof record.groupName, "Group %02d", record.group % 100);
}

void DevIOInterface::GetSwitcherName(std::uint16_t level, char* name) {
  description->GetSwitcherName(level, name);
}

bool DevIOInterface::CheckForExclusions(std::uint16_t input, std::uint16_t output) {
  return SwitchTranslator::CheckExclusions(*outputs, input, output);
}

int DevIOInterface::CopyLevelNames(PT::CategoryLevelElement& record, const std::uint8_t* levels, unsigned long count) {
  if (count > static_cast<unsigned long>(PT::kLevelNames)) {
    rtos::logMsg("level element %u has %lu level names; a reply holds %d: refused\n", record.levelElement, count,
                 PT::kLevelNames);
    return -1;
  }
  record.count = record.carried = static_cast<std::uint16_t>(count);
  for (unsigned long i = 0; i < count; ++i) {
    std::memcpy(record.names + 8 * i, levels + 10 * i, 8);
  }
  return 0;
}

}  // namespace rc
