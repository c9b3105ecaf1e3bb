#pragma once
// A simulated board started once per process (virtual time, its disks in the process's own
// folder that goes at exit), for the targets of the control processor.

#include <filesystem>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/host/host.h"
#include "fuzz/fuzzCheck.h"

namespace fuzz {

// The board's folder (ata0/ and ata1/ inside): a board with Ethernet address 02:00:00:00:00:01,
// board 0 of the sample facility, started on first use.
inline const std::filesystem::path& Board() {
  static const std::filesystem::path dir = [] {
    const auto path = ProcessFolder() / "board";
    std::filesystem::create_directories(path / "ata0");
    std::filesystem::create_directories(path / "ata1");
    rtos::HostOptions options;
    options.virtualTime = true;
    options.board.dir = path;
    options.board.bootLine = "ata(0,0)host:/ata0/KX7000.SYS";
    rtos::Host::start(options);
    Require(bsp::boardStart(options.board, ProcessFolder() / "frame") == 0, "the board starts");
    return path;
  }();
  return dir;
}

}  // namespace fuzz
