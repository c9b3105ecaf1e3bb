#include "suite/programs/SetInfo/Startup.h"

#include <iostream>

#include "platform/com/activation/Presence.h"
#include "suite/programs/SetInfo/frmSetInfo.h"

namespace suite::setinfo::Startup {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsAlreadyRunning() {
  using platform::com::ProgramWindows;
  std::optional<platform::com::ProgramWindow> found;
  try {
    found = ProgramWindows::FindByTitlePrefix(kCaption);
  } catch (const std::exception& e) {
    // Without the run directory no window can be found: this start goes on.
    std::cerr << "SetInfo: cannot look for a running window: " << e.what() << '\n';
    return false;
  }
  if (!found || !StartsWith(found->window.caption, kCaption))
    return false;
  ProgramWindows::BringToFront(*found);
  return true;
}

}  // namespace suite::setinfo::Startup
