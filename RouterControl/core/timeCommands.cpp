#include "RouterControl/core/timeCommands.h"

#include "RouterControl/KX7000_BSP/sysLib.h"
#include "RouterControl/core/timeKeeper.h"
#include "RouterControl/host/shell.h"
#include "RouterControl/host/tickLib.h"

namespace rc {

int timeShow(long given) {
  TimeKeeper* keeper = TimeKeeper::Instance();
  if (!keeper) return -1;
  return keeper->Sources().Show(static_cast<std::time_t>(given), rtos::shellOutput());
}

int clockShow() {
  static const char* const weekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  std::tm chip{};
  bsp::sysRtcGet(&chip);
  rtos::shellPrintf(":%s %d/%d/%d %02d:%02d:%02d\n", weekdays[(chip.tm_wday % 7 + 7) % 7], chip.tm_mon + 1,
                    chip.tm_mday, chip.tm_year + 1900, chip.tm_hour, chip.tm_min, chip.tm_sec);
  return 0;
}

int updateTime() {
  if (TimeKeeper* keeper = TimeKeeper::Instance()) keeper->Sources().FindValidTimeSource();
  return 0;
}

int upTime() {
  const unsigned long total = static_cast<unsigned long>(rtos::tickGet()) / static_cast<unsigned long>(rtos::sysClkRateGet());
  const unsigned long parts[] = {total / 86400, total / 3600 % 24, total / 60 % 60, total % 60};
  const char* const names[] = {"%lu days ", "%lu hours ", "%lu minutes ", "%lu seconds "};
  rtos::shellPrintf("up ");
  for (int i = 0; i < 4; ++i)
    if (parts[i]) rtos::shellPrintf(names[i], parts[i]);
  rtos::shellPrintf("\n");
  return 0;
}

void timeCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("timeShow", "timeShow seconds: the POSIX and video clocks and the time source", &timeShow);
  shell.addFunction("clockShow", "the clock chip's time", &clockShow);
  shell.addFunction("updateTime", "set the clock from the best time source now", &updateTime);
  shell.addFunction("upTime", "time since the board started", &upTime);
}

}  // namespace rc
