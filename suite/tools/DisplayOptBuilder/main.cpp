// displayoptbuilder: writes the system command page "vga_opts.vga" of a set folder.
#include "Orin/SetPages/VgaOptionGenCtl.h"

#include "Orin/ClassicSet/folder/SetPaths.h"
#include "cli/outputFile.h"
#include "cli/program.h"
#include "platform/sys/NameLookup.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const cli::Program program(
    "displayoptbuilder",
    "usage: displayoptbuilder SETFOLDER [--swap] [--pmem-clear] [--local-reboot] [--global-reboot]\n"
    "                         [--user-option TEXT]\n"
    "Writes the system command page \"vga_opts.vga\" into the set folder with the chosen menu options\n"
    "and the set's boards of type SB (from its \"networkd\" table). TEXT has at most 221 characters\n"
    "and no control characters. A failed run leaves the folder as it was.\n"
    "Exit code: 0 when the page was written with the set's boards, 1 otherwise, 2 for a wrong\n"
    "command line.\n");

// A scratch folder removed when the program ends.
struct Scratch {
  fs::path path;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "displayoptbuilder-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code)) return code;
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
    else if (arg.starts_with("-"))
      return program.usageError("unknown option or missing value: " + arg);
    else if (folder.empty())
      folder = arg;
    else
      return program.usageError("one SETFOLDER only");
  }
  if (folder.empty()) return program.usageError("no SETFOLDER");
  if (user && !suite::display::VgaOptionGenCtl::userOptionFits(userText)) {
    return program.usageError("the user option must have at most " +
                              std::to_string(suite::display::VgaOptionGenCtl::kUserOptionLength) +
                              " characters and no control characters");
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return program.fail("no set folder " + folder);

  // The page is made in a scratch folder of the set's name (the page's title) that holds a
  // copy of the set's network table, and moved into the set folder only when it is whole.
  Scratch scratch;
  fs::path name = fs::path(folder).filename();
  if (name.empty()) name = fs::path(folder).parent_path().filename();
  if (name.empty() || name == "." || name == "..") name = fs::absolute(folder, ec).lexically_normal().filename();
  const fs::path work = scratch.path / name;
  if (scratch.path.empty() || !fs::create_directories(work, ec)) return program.fail("cannot make a temporary folder");
  const auto table = platform::sys::findIgnoringCase(folder, "networkd");
  if (!table) return program.fail("no \"networkd\" table in " + folder + " (the set's boards come from it)");
  if (!fs::copy_file(*table, work / "networkd", ec)) {
    return program.fail("cannot read " + table->string() + ": " + ec.message());
  }
  suite::display::VgaOptionGenCtl generator;
  const bool ok = generator.GenerateVgaOptionFile(work.string(), swap, pmem, local, global, user, userText) != 0;
  const auto page = orin::classic::paths::resolve(folder, suite::display::VgaOptionGenCtl::kPageFile);
  if (!ok) return program.fail("could not make " + page.string() + " from the set's \"networkd\" table " + table->string());
  std::ifstream in(work / suite::display::VgaOptionGenCtl::kPageFile, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string error;
  if (!cli::replaceFile(page, bytes.str(), &error)) return program.fail(error);
  std::cout << "wrote " << page.string() << '\n';
  return 0;
}
