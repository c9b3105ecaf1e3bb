// displayoptbuilder SETFOLDER [--swap] [--pmem-clear] [--local-reboot] [--global-reboot]
//                   [--user-option TEXT]
// Writes the system command page "vga_opts.vga" into the set folder with the chosen menu
// options. Exit code: 0 when the page was written with the set's boards, 1 otherwise, 2 for a
// wrong command line.
#include "suite/DisplayOptBuilder/VgaOptionGenCtl.h"

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  std::string folder, userText;
  std::int32_t swap = 0, pmem = 0, local = 0, global = 0, user = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--swap")
      swap = -1;
    else if (arg == "--pmem-clear")
      pmem = -1;
    else if (arg == "--local-reboot")
      local = -1;
    else if (arg == "--global-reboot")
      global = -1;
    else if (arg == "--user-option" && i + 1 < argc)
      user = -1, userText = argv[++i];
    else if (!arg.starts_with("-") && folder.empty())
      folder = arg;
    else
      folder.clear(), i = argc;
  }
  if (folder.empty()) {
    std::cerr << "usage: displayoptbuilder SETFOLDER [--swap] [--pmem-clear] [--local-reboot] "
                 "[--global-reboot] [--user-option TEXT]\n";
    return 2;
  }
  suite::display::VgaOptionGenCtl generator;
  const auto ok = generator.GenerateVgaOptionFile(folder, swap, pmem, local, global, user, userText);
  const auto page = std::filesystem::path(folder) / suite::display::VgaOptionGenCtl::kPageFile;
  std::cout << (ok ? "wrote " : "could not write the page with the set's boards: ") << page.string() << '\n';
  return ok ? 0 : 1;
}
