#include "RouterControl/config/configCommands.h"

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/cfgUtils.h"
#include "RouterControl/config/images/configData.h"
#include "RouterControl/config/images/crc32.h"
#include "RouterControl/config/images/cpLevelSetImage.h"
#include "RouterControl/config/images/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcherOutputImage.h"
#include "RouterControl/config/webConfig.h"
#include "RouterControl/host/shell.h"

namespace rc {

void configCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("bootNamesShow", "boot-disk names of the code and configuration files", &bootNamesShow);
  shell.addFunction("ConfigDataShow", "board number and equivalent board number", &ConfigDataShow);
  shell.addFunction("getMyBoardNo", "this board's number", &getMyBoardNo);
  shell.addFunction("getMyBoardType", "this board's type letter", &getMyBoardType);
  shell.addFunction("configRestore", "configRestore \"file\", immediate: restore a set file", &configRestore);
  shell.addFunction("configVerify", "configVerify \"file\", image: check a set file without using it",
                    &configVerify);
  shell.addCommand("configShow", "configShow level, image: the configuration set and its images",
                   [](rtos::ShellCall& call) {
                     BoardConfig::Instance().Show(static_cast<int>(call.number(0)), static_cast<int>(call.number(1)),
                                                  [&call](std::string& line) { return call.readLine(line); });
                     return 0;
                   });
  shell.addFunction("crcShow", "crcShow \"file\": the file's 32 and 16 bit CRCs", &crcShow);
  shell.addFunction("BuildTable32", "BuildTable32 polynomial: print a CRC-32 table", &BuildTable32);
  shell.addVariable("exclusionsDebug1", &exclusionsDebug1);
  cfgUtilsAdd();
  shell.addFunction("gangShow", "the gang tables of the control panels", &gangShow);
  shell.addFunction("webConfigShow", "the configuration as the web panels see it", &webConfigShow);
  shell.addVariable("switchFlagDebug1", &switchFlagDebug1);
  shell.addVariable("breakawayDebug1", &breakawayDebug1);
}

}  // namespace rc
