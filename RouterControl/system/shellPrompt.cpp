#include "RouterControl/system/shellPrompt.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/frameProcessor.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

const char promptFmt[] = "%s_%c(%c)-> ";
constexpr char active = 'A';
constexpr char standby = 'S';
constexpr char master = 'M';
constexpr char slave = 'S';
char boardName[12] = "";
const char* BoardName = boardName;
char MSch = master;

}  // namespace

char* getBoardName() {
  std::string name;
  if (FrameProcessor* frame = FrameProcessor::Current()) {
    name = frame->Configuration().BoardName();
  }
  std::memset(boardName, 0, sizeof boardName);
  std::strncpy(boardName, name.c_str(), 8);
  if (char* blank = std::strchr(boardName, ' ')) {
    *blank = '\0';
  }
  return boardName;
}

void asPromptInit() {
  BoardName = getBoardName();
  bsp::kx7000ActiveHookAdd(&asActivePrompt, 0);
  bsp::kx7000RelinquishControlHookAdd(&asStandbyPrompt, 0);
  MSch = bsp::kx7000IsMaster() ? master : slave;
  if (bsp::kx7000IsActiveBoard()) {
    asActivePrompt(0);
  } else {
    asStandbyPrompt(0);
  }
}

void asPrompt(int isActive) {
  char prompt[80];
  std::snprintf(prompt, sizeof prompt, promptFmt, BoardName, MSch, isActive ? active : standby);
  rtos::shellPromptSet(prompt);
}

void asActivePrompt(long) {
  asPrompt(1);
}

void asStandbyPrompt(long) {
  asPrompt(0);
}

}  // namespace rc
