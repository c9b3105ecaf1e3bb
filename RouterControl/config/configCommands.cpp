#include "RouterControl/config/configCommands.h"

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/cfgUtils.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/config/images/panels/cpLevelSetImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/config/webConfig.h"
#include "RouterControl/core/shell/boardFile.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

// The shell's configRestore and configVerify: the file must be on the board's disks (a
// relative name is in the boot disk's root), and the outcome is said at the shell.
int configRestoreCommand(const char* fileName, int immediate) {
  if (!existingBoardFile("configRestore", fileName)) {
    return BoardConfig::FAILED;
  }
  const int result = configRestore(boardPathOf(fileName).c_str(), immediate);
  switch (result) {
    case BoardConfig::RESTORED:
      rtos::shellPrintf("configRestore: \"%s\" restored%s\n", fileName,
                        immediate ? "" : " (the set changes at the next restore point)");
      break;
    case BoardConfig::NEEDS_REBOOT:
      rtos::shellPrintf("configRestore: \"%s\" needs a reboot: an image cannot change while the board runs\n",
                        fileName);
      break;
    case BoardConfig::IN_PROGRESS:
      rtos::shellPrintf("configRestore: a restore is in progress, try again later\n");
      break;
    default:
      rtos::shellPrintf(
          "configRestore: \"%s\" was refused: not a sound configuration set for this board "
          "(exlogShow tells which image refused it)\n",
          fileName);
      break;
  }
  return result;
}

int configVerifyCommand(const char* fileName, int imageNumber) {
  if (!existingBoardFile("configVerify", fileName)) {
    return -1;
  }
  return configVerify(boardPathOf(fileName).c_str(), imageNumber);
}

}  // namespace

void configCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("bootNamesShow", "boot-disk names of the code and configuration files", &bootNamesShow);
  shell.addFunction("ConfigDataShow", "board number and equivalent board number", &ConfigDataShow);
  shell.addFunction("getMyBoardNo", "this board's number", &getMyBoardNo);
  shell.addFunction("getMyBoardType", "this board's type letter", &getMyBoardType);
  shell.addFunction("configRestore", "configRestore \"file\", immediate: restore a set file", &configRestoreCommand);
  shell.addFunction("configVerify", "configVerify \"file\", image: check a set file without using it",
                    &configVerifyCommand);
  shell.addCommand("configShow", "configShow level, image: the configuration set and its images",
                   [](rtos::ShellCall& call) {
                     // Image 0 asks for the image through the shell's input, as a script or a
                     // remote session answers it too.
                     if (call.count() > 2 || call.text(0) != nullptr || call.text(1) != nullptr) {
                       std::fprintf(call.out(), "usage: configShow level, image\n");
                       return -1;
                     }
                     return BoardConfig::Instance().Show(
                         static_cast<int>(call.number(0)), static_cast<int>(call.number(1)),
                         [&call](std::string& line) { return call.readLine(line); }, rtos::shellInputIsTerminal());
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
