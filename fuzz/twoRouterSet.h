#pragma once
// The sample two-router set restored on the fuzzing board, for the targets that need a routing
// configuration behind what they read.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"
#include "fuzz/fuzzBoard.h"

namespace fuzz {

// Starts the board if need be, writes the two-router set as its configuration and restores it.
inline void RestoreTwoRouterSet() {
  const auto& board = Board();
  std::ifstream in(std::filesystem::path(CORVANE_SOURCE_ROOT) / "examples/two-router/facility.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto set = rc::setbuilder::SetDescription::Parse(text.str(), &error);
  Require(set.has_value(), "the two-router set parses");
  WriteFile(board / "ata0" / "CONFIG.DAT", rc::setbuilder::SetWriter::Write(*set));
  rc::BoardConfig::Reset();
  Require(rc::BoardConfig::Instance().Restore(rc::configName(), true) == rc::BoardConfig::RESTORED,
          "the two-router set restores");
}

}  // namespace fuzz
