#include "RouterControl/config/net/lanPorts.h"

#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

std::int32_t esLanPort = 420;
std::int32_t esLanClientPort = 53;
std::int32_t npLanPort = 12345;
std::int32_t modularFramePort = 5006;
std::int32_t legacySendPort = 8192;

void lanPortsCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addVariable("esLanPort", &esLanPort);
  shell.addVariable("esLanClientPort", &esLanClientPort);
  shell.addVariable("npLanPort", &npLanPort);
  shell.addVariable("modularFramePort", &modularFramePort);
  shell.addVariable("legacySendPort", &legacySendPort);
}

void lanPortsFromBoardOptions() {
  const rtos::BoardOptions& board = rtos::boardOptions();
  if (board.esLanPort)
    esLanPort = *board.esLanPort;
  if (board.tnpPort)
    npLanPort = *board.tnpPort;
  if (board.esClientPort)
    esLanClientPort = *board.esClientPort;
}

}  // namespace rc
