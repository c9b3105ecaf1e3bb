// CRVREG: copies a PC's installation settings from ROOT/bin/corvane.ini and the active set's
// description ROOT/active/active.ini (with ACTSET) into the product's settings key.
#include <unistd.h>

#include <climits>
#include <iostream>

#include "cli/program.h"
#include "suite/tools/CRVREG/Conversion.h"

namespace {

const cli::Program program(
    "CRVREG",
    "usage: CRVREG [ROOT]\n"
    "Copies the installation's settings from ROOT/bin/corvane.ini (sections PATH, NETWORK and\n"
    "CODE) and the active set from ROOT/active/active.ini and its ACTSET file into\n"
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwood\\Corvane of the settings store (CORVANE_ROOT).\n"
    "Without ROOT, the folder above the one that holds this program. Each file is checked\n"
    "whole first: a file that cannot be read or holds a bad value changes nothing.\n"
    "Exit code: 0 both files converted, 1 a file was refused (the reason on stderr), 2 usage.\n");

std::filesystem::path ownProgram() {
  char path[PATH_MAX] = {};
  const auto n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::filesystem::path(std::string(path, static_cast<std::size_t>(n))) : std::filesystem::path();
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  if (program.answerStandardOption(argc, argv, &exitCode))
    return exitCode;
  if (argc > 2)
    return program.usageError("one installation folder at most");
  if (argc == 2 && std::string_view(argv[1]).starts_with("-"))
    return program.usageError(std::string("unknown option ") + argv[1]);
  const std::filesystem::path root =
      argc == 2 ? std::filesystem::path(argv[1]) : suite::crvreg::RootOfProgram(ownProgram());
  bool refused = false;
  try {
    platform::registry::SettingsStore store;
    std::vector<suite::crvreg::Report> reports =
        suite::crvreg::ConvertInstallationIni(store, suite::crvreg::InstallationIni(root));
    auto active = suite::crvreg::ConvertActiveIni(store, suite::crvreg::ActiveIni(root));
    reports.insert(reports.end(), active.begin(), active.end());
    for (const auto& r : reports) {
      program.error(r.title + ": " + r.text);
      refused = refused || r.title == suite::crvreg::kErrorTitle;
    }
  } catch (const std::exception& e) {
    return program.fail(std::string("ERROR: ") + e.what());
  }
  return refused ? cli::kFailure : cli::kSuccess;
}
