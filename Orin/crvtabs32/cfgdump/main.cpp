// cfgdump: prints a compiled configuration set's lists and chosen tables.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Orin/crvtabs32/SetDump.h"
#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Error.h"
#include "cli/program.h"

namespace {

constexpr const char* kUsage =
    "usage: cfgdump FILE [--boards] [--switchers] [--inputs] [--outputs] [--paths] [--panels] [--serial]\n"
    "               [--tie-input PHYSICAL:LEVEL] [--tie-output PHYSICAL:LEVEL]\n"
    "Prints the lists of a compiled set with their lengths and CRC-16, then the tables asked for.\n"
    "A compiled set is the facility's configuration as the boards and PC programs read it: a file of\n"
    "named lists, either a board's CONFIG.DAT (written by cfgbuild from a set description) or a PC\n"
    "program's COMPLETE.CFG (the same lists after a header with their CRC). --panels also reads the\n"
    "panel models of the installation (config/common/cp_info under the installation root).\n"
    "Nothing is printed unless the whole file and every table asked for could be read.\n";

// "PHYSICAL:LEVEL" as two 16-bit numbers (0xFFFF is reserved for "unset").
bool parseEnd(std::string_view text, std::uint16_t& physical, std::uint16_t& level) {
  const auto colon = text.find(':');
  const auto number = [](std::string_view digits, std::uint16_t& value) {
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return false;
    }
    const unsigned long parsed = std::stoul(std::string(digits));
    value = static_cast<std::uint16_t>(parsed);
    return parsed < 0xFFFF;
  };
  return colon != std::string_view::npos && number(text.substr(0, colon), physical) &&
         number(text.substr(colon + 1), level);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace suite::crvtabs;
  const cli::Program program("cfgdump", kUsage);
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code)) {
    return code;
  }
  if (argc < 2) {
    return program.usageError("no FILE");
  }
  if (const std::string_view first = argv[1]; first.starts_with("-")) {
    static constexpr std::string_view kTables[] = {"--boards", "--switchers", "--inputs",    "--outputs",   "--serial",
                                                   "--paths",  "--panels",    "--tie-input", "--tie-output"};
    const bool known = std::find(std::begin(kTables), std::end(kTables), first) != std::end(kTables);
    return program.usageError(known ? std::string(first) + " comes after FILE"
                                    : "unknown option " + std::string(first));
  }
  // Every option is checked before anything is printed.
  enum class Table { Boards, Switchers, Inputs, Outputs, Paths, Panels, Serial, Tie };
  std::vector<std::pair<Table, path_info>> tables;
  for (int i = 2; i < argc; ++i) {
    const std::string_view option = argv[i];
    path_info tie;
    if (option == "--boards") {
      tables.emplace_back(Table::Boards, tie);
    } else if (option == "--switchers") {
      tables.emplace_back(Table::Switchers, tie);
    } else if (option == "--inputs") {
      tables.emplace_back(Table::Inputs, tie);
    } else if (option == "--outputs") {
      tables.emplace_back(Table::Outputs, tie);
    } else if (option == "--paths") {
      tables.emplace_back(Table::Paths, tie);
    } else if (option == "--panels") {
      tables.emplace_back(Table::Panels, tie);
    } else if (option == "--serial") {
      tables.emplace_back(Table::Serial, tie);
    } else if (option == "--tie-input" && i + 1 < argc &&
               parseEnd(argv[i + 1], tie.physicalInput, tie.destinationLevel)) {
      tables.emplace_back(Table::Tie, tie);
      ++i;
    } else if (option == "--tie-output" && i + 1 < argc && parseEnd(argv[i + 1], tie.physicalOutput, tie.sourceLevel)) {
      tables.emplace_back(Table::Tie, tie);
      ++i;
    } else {
      return program.usageError("bad argument \"" + std::string(option) + "\"");
    }
  }
  std::string path = argv[1];
  if (path.find('/') == std::string::npos) {
    path = "./" + path;  // a file named on the command line is a path, not a name in the active folder
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return program.fail(std::string(argv[1]) + ": " +
                        (std::filesystem::exists(path, ec) ? "not a file" : "no such file"));
  }
  if (std::filesystem::file_size(path, ec) == 0) {
    return program.fail(std::string(argv[1]) + ": the file is empty");
  }
  try {
    CompositeFile file(path);
    // The tables are gathered first and printed only when all of them were read, so a table
    // that fails does not leave half a listing above its error.
    std::ostringstream listing;
    SetDump dump(file, listing);
    dump.Lists();
    for (const auto& [table, tie] : tables) {
      switch (table) {
        case Table::Boards:
          dump.Boards();
          break;
        case Table::Switchers:
          dump.Switchers();
          break;
        case Table::Inputs:
          dump.Inputs();
          break;
        case Table::Outputs:
          dump.Outputs();
          break;
        case Table::Paths:
          dump.Paths();
          break;
        case Table::Panels:
          dump.Panels();
          break;
        case Table::Serial:
          dump.SerialPorts();
          break;
        case Table::Tie:
          dump.TiePath(tie);
          break;
      }
    }
    if ((file.CompleteCfgCrc() != 0xFFFF || file.IsCompleteCfg()) && file.ContentsCrc() != file.CompleteCfgCrc()) {
      return program.fail(std::string(argv[1]) + ": the file's CRC differs from its contents");
    }
    std::cout << listing.str() << std::flush;
  } catch (const Error& e) {
    // The reader's own texts name its internal checks; the user learns what is wrong with the file.
    std::string what;
    for (const char c : std::string_view(e.what())) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
      what += c >= 32 && c < 127 ? std::string(1, c) : std::string(code);
    }
    // "... in CompositeFile::CompositeFile()." names where the reader noticed: the user needs only what.
    if (const auto in = what.rfind(" in "); in != std::string::npos && what.find("::", in) != std::string::npos) {
      what.erase(in);
    }
    const bool internal = what.find("fread(") != std::string::npos || what.find("Assert") != std::string::npos ||
                          what.find("__") != std::string::npos;
    return program.fail(std::string(argv[1]) + ": " +
                        (internal ? "not a configuration set (the file is too short or damaged)" : what));
  }
  return 0;
}
