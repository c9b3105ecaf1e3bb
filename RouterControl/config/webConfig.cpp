#include "RouterControl/config/webConfig.h"

#include <cstdio>
#include <cstring>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configDebug.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/panels/boardPassword.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

WebConfig* WebConfig::thisInstance = nullptr;

WebConfig& WebConfig::Instance() {
  if (thisInstance == nullptr) thisInstance = new WebConfig();
  return *thisInstance;
}

void WebConfig::Reset() {
  delete thisInstance;
  thisInstance = nullptr;
}

WebConfig::WebConfig() {
  const BoardConfig& config = BoardConfig::Instance();
  const auto& levels = *config.GetSwitcherDescriptionImage();
  const std::uint16_t me = config.GetNetworkDescriptionImage()->GetBoardNo();
  for (unsigned long l = 0; l < levels.GetNoSystemLevels(); ++l) {
    if (levels.GetMBoardNo(static_cast<std::uint16_t>(l)) != me) continue;
    if (level_ == 0xFFFF) {
      level_ = static_cast<std::uint16_t>(l);
    } else {
      configDebug(Severity::INFO, "Only one level allowed in webConfig");
    }
  }
  if (level_ == 0xFFFF) configDebug(Severity::INFO, "No levels found in webConfig");
  char name[9];
  const auto& inputs = *config.GetSwitcherInputImage();
  for (unsigned long i = 0; i < inputs.GetLogicalInputCount(); ++i) {
    inputs.GetLogicalInputName(static_cast<std::uint16_t>(i), name);
    inputName_.emplace_back(name);
  }
  const auto& outputs = *config.GetSwitcherOutputImage();
  for (unsigned long o = 0; o < outputs.GetLogicalOutputCount(); ++o) {
    outputs.GetLogicalOutputName(static_cast<std::uint16_t>(o), name);
    outputName_.emplace_back(name);
  }
  const std::string letters =
      BoardPassword::WebPanelLetters(rtos::Host::running() ? rtos::boardOptions().dir : std::filesystem::path());
  for (int i = 0; i < 8; ++i) {
    Panel& p = panels_[i];
    std::snprintf(p.name, sizeof p.name, "CP%02d", i);
    std::snprintf(p.password, sizeof p.password, "%.4s%02d", letters.c_str(), i);
    p.cpid = static_cast<std::uint16_t>(100 + i);
    p.inUse = false;
  }
}

bool WebConfig::SamePassword(const char* stored, const char* given) {
  // The given text is read up to its NUL (at most nine characters) and padded with NULs,
  // then all nine characters are compared, so the time taken does not tell how many match.
  char padded[9] = {};
  for (std::size_t i = 0; i < sizeof padded && given[i] != '\0'; ++i) padded[i] = given[i];
  unsigned char difference = 0;
  for (std::size_t i = 0; i < sizeof padded; ++i) {
    difference |= static_cast<unsigned char>(stored[i] ^ padded[i]);
  }
  return difference == 0;
}

std::uint16_t WebConfig::GetCpid(const char* name, const char* password) {
  for (Panel& p : panels_) {
    if (std::strncmp(p.name, name, 9) != 0) continue;
    if (p.inUse) {
      lastLoginError_ = "Control panel is in use";
      return 0;
    }
    if (!SamePassword(p.password, password)) {
      lastLoginError_ = "Wrong password";
      return 0;
    }
    p.inUse = true;
    lastLoginError_ = nullptr;
    return p.cpid;
  }
  lastLoginError_ = "Can't find control panel name";
  return 0;
}

bool WebConfig::PasswordMatches(const char* name, const char* password) const {
  for (const Panel& p : panels_) {
    if (std::strncmp(p.name, name, 9) == 0) return SamePassword(p.password, password);
  }
  return false;
}

void WebConfig::ReleaseCpid(const char* name) {
  for (Panel& p : panels_) {
    if (std::strncmp(p.name, name, 9) == 0) {
      p.inUse = false;
      return;
    }
  }
}

void WebConfig::Show() const {
  const BoardConfig& config = BoardConfig::Instance();
  const auto& levels = *config.GetSwitcherDescriptionImage();
  const std::uint16_t me = config.GetNetworkDescriptionImage()->GetBoardNo();
  rtos::shellPrintf("Board Number is %d\n", me);
  std::vector<std::uint16_t> mine;
  for (unsigned long l = 0; l < levels.GetNoSystemLevels(); ++l) {
    const auto level = static_cast<std::uint16_t>(l);
    if (levels.GetMBoardNo(level) == me) {
      rtos::shellPrintf(" Logical level %d (physical %d)\n", level, levels.GetPhysLevel(level));
      if (mine.size() < 8) mine.push_back(level);
    } else {
      rtos::shellPrintf(" Logical level %d is for board %d\n", level, levels.GetMBoardNo(level));
    }
  }
  rtos::shellPrintf("Level Count = %d\n", static_cast<int>(mine.size()));
  const auto table = [&mine](const char* count, const char* head, const std::vector<std::string>& names,
                             auto physical) {
    rtos::shellPrintf(count, static_cast<int>(names.size()));
    rtos::shellPrintf("     Logical | Physical\n%s", head);
    for (auto l : mine) rtos::shellPrintf("%03d ", l);
    rtos::shellPrintf("\n-------- --- | ");
    for (std::size_t i = 0; i < mine.size(); ++i) rtos::shellPrintf("--- ");
    rtos::shellPrintf("\n");
    for (std::size_t i = 0; i < names.size(); ++i) {
      rtos::shellPrintf("%8s %03d | ", names[i].c_str(), static_cast<int>(i));
      for (auto l : mine) rtos::shellPrintf("%03d ", physical(static_cast<std::uint16_t>(i), l));
      rtos::shellPrintf("\n");
    }
  };
  const auto& inputs = *config.GetSwitcherInputImage();
  const auto& outputs = *config.GetSwitcherOutputImage();
  table("%d Inputs\n", "    Name  in | ", inputName_,
        [&inputs](std::uint16_t i, std::uint16_t l) { return inputs.GetPhysicalInput(i, l); });
  table("%d Outputs\n", "    Name out | ", outputName_,
        [&outputs](std::uint16_t o, std::uint16_t l) { return outputs.GetPhysicalOutput(o, l); });
  rtos::shellPrintf("Control Panels\n ##     name password cpid\n -- -------- -------- ----\n");
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    const Panel& p = panels_[i];
    rtos::shellPrintf(" #%d %8s %8s %d %s\n", static_cast<int>(i), p.name, "********", p.cpid, p.inUse ? "In use" : "Free");
  }
}

int webConfigShow() {
  WebConfig::Instance().Show();
  return 0;
}

}  // namespace rc
