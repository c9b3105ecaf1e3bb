#pragma once
// Board 1 of a set, started in virtual time for a benchmark: the set is written as the board's
// configuration, restored, and the status table made ready.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/host/host.h"
#include "RouterControl/routing/status/status.h"
#include "bench/removeAtExit.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace bench {

// The text of the sample two-router set.
inline std::string TwoRouterText() {
  std::ifstream in(std::filesystem::path(CORVANE_SOURCE_ROOT) / "examples/two-router/facility.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts board 1 of the set `text` in a folder "NAME_PID" of the temporary directory, its boot
// line the boot file followed by `bootParameters`; returns the folder, removed at exit.
inline std::filesystem::path StartVirtualBoard(const std::string& name, const std::string& text = TwoRouterText(),
                                               const std::string& bootParameters = "") {
  const auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  RemoveAtExit(dir);
  std::filesystem::create_directories(dir / "ata0");
  std::filesystem::create_directories(dir / "ata1");
  std::string error;
  const auto bytes = rc::setbuilder::SetWriter::Write(*rc::setbuilder::SetDescription::Parse(text, &error));
  std::ofstream(dir / "ata0" / "CONFIG.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  rtos::HostOptions options;
  options.virtualTime = true;
  options.board.dir = dir;
  options.board.bootLine = "ata(0,0)host:/ata0/KX7000.SYS" + (bootParameters.empty() ? "" : " " + bootParameters);
  options.identity.mac = {0x02, 0, 0, 0, 0, 0x01};
  rtos::Host::start(options);
  bsp::boardStart(options.board);
  rc::BoardConfig::Instance().Restore(rc::configName(), true);
  rc::StatusFactory::GetStatus()->Initialize();
  return dir;
}

}  // namespace bench
