#include "RouterControl/drivers/driverCommands.h"

#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/switching/routerDriver.h"

namespace rc::drivercommands {

int SwitchConfirmAll(RouterDriver& driver, int on, const char* routers) {
  if (on != 0) {
    driver.SetConfirmAll();
    rtos::shellPrintf("\nConfirm All is on for %s\n", routers);
  } else {
    driver.ResetConfirmAll();
    rtos::shellPrintf("\nConfirm All is off for %s\n", routers);
  }
  return 0;
}

}  // namespace rc::drivercommands
