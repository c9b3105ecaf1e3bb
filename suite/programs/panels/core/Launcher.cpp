#include "suite/programs/panels/core/Launcher.h"

#include <iostream>
#include <system_error>

#include "platform/sys/Process.h"
#include "platform/ui/services/UiServices.h"

namespace suite::panels {

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path(ec) : self.parent_path();
}

std::filesystem::path PanelProgramPath(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  const auto together = folder / name;
  if (std::filesystem::is_regular_file(together, ec))
    return together;
  const auto beside = folder.parent_path() / name / name;
  if (std::filesystem::is_regular_file(beside, ec))
    return beside;
  return together;
}

bool StartLauncher(const std::filesystem::path& folder) {
  const auto program = PanelProgramPath(folder, kLauncherProgram);
  try {
    platform::sys::Process::Options options;
    options.newSession = true;
    platform::sys::Process::start(program, {}, options);
    return true;
  } catch (const std::system_error& e) {
    std::cerr << "could not start the panel launcher " << program.string() << ": " << e.what() << "\n";
    platform::ui::services().messageBox({"Could not start the panel launcher " + program.string() + ": " + e.what(),
                                         "", platform::ui::Buttons::Ok, platform::ui::MessageIcon::Exclamation});
    return false;
  }
}

}  // namespace suite::panels
