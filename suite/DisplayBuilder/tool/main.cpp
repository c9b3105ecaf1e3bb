// displaybuilder [--root DIR] SET
// Writes the status display page files of the configuration set SET (the folder config/SET of
// the installation root, by default $CORVANE_ROOT) and lists the page files it wrote.
// Questions are answered with their default button. Exit code: 0 without errors, 1 when the
// run reported errors, 2 for a wrong command line.
#include "suite/DisplayBuilder/OrinRuzAda.h"

#include "Orin/ClassicSet/InstallRoot.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

class Printer : public suite::display::OrinRuzAdaEvents {
 public:
  void SetName(const std::string& name) override {
    if (name.starts_with("==>")) {
      pages.push_back(name.substr(3));
      std::cout << name << '\n';
    }
  }
  void GenMessage(const std::string& msg) override { std::cout << msg << '\n'; }
  void GenError(const std::string& msg, bool) override { std::cerr << "error: " << msg << '\n'; }

  std::vector<std::string> pages;
};

int usage() {
  std::cerr << "usage: displaybuilder [--root DIR] SET\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = orin::classic::installRoot().string();
  std::string set;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--root" && i + 1 < argc)
      root = argv[++i];
    else if (!arg.starts_with("-") && set.empty())
      set = arg;
    else
      return usage();
  }
  if (set.empty())
    return usage();

  suite::display::OrinRuzAda generator;
  Printer printer;
  generator.Advise(&printer);
  if (generator.DoRuzAda(set, root) != suite::display::S_OK) {
    std::cerr << "displaybuilder: \"" << set << "\" is no configuration set name\n";
    return 2;
  }
  std::cout << "Page files:\n";
  for (const auto& page : printer.pages) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(page, ec);
    std::cout << "  " << page << "  (" << (ec ? 0 : size) << " bytes)\n";
  }
  std::cout << generator.ErrorCount() << " error(s)\n";
  return generator.ErrorCount() == 0 ? 0 : 1;
}
