#pragma once
// What a panel program says when its start fails: without an active set, the plain sentence
// the other suite programs give; otherwise the failure's own text, the program named once, and
// for a server that could not be reached its cause and remedy on lines of their own.

#include <exception>
#include <iostream>
#include <string>

#include "platform/ui/services/UiServices.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/lib/clientkit/ServerRemedy.h"

namespace suite::panels {

// Reports the failure `e` of program `name`'s start; `deck` the backdrop's control-center
// control when it was made. Returns the exit code, 1.
inline int ReportStartFailure(const std::string& name, const std::exception& e, commanddeckctl::CommandDeckCtl* deck) {
  bool noActiveSet = false;
  try {
    noActiveSet = deck && !deck->ActiveSetExists();
  } catch (const std::exception&) {
  }
  if (noActiveSet) {
    const std::string text = "You must have an active set before you can run " + name;
    std::cerr << name << ": " << text << "\n";
    platform::ui::services().messageBox({text, name, platform::ui::Buttons::Ok, platform::ui::MessageIcon::None, 0});
    return 1;
  }
  std::string text = e.what();
  while (text.starts_with(name + ": ")) text.erase(0, name.size() + 2);
  std::cerr << name << ": " << text << "\n";
  platform::ui::MessageBox remedy;
  remedy.text = clientkit::ServerRemedy(e, name);
  if (!remedy.text.empty())
    std::cerr << remedy.errorLines(name);
  return 1;
}

}  // namespace suite::panels
