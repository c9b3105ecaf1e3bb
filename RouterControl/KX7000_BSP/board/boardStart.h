#pragma once
// Starting the simulated board in a running host: the board directory's disks,
// clock chip and NVRAM, the timestamp counter, the board library, the video
// standard and its field generator on the host clock, the frame arbiter shared
// with a partner board, and the board's shell commands.
//
// A partner board shares the frame when its board directory sits in the same
// parent directory (the frame file is DIR/../frame). A board on virtual time
// (a test board, whose time moves only when its test moves it) has a frame of
// its own; so has a third board in a directory whose frame is full.

#include <filesystem>

#include "RouterControl/host/boardIdentity.h"

namespace bsp {

// 0, or -1 when the board does not answer or the frame cannot be joined (logged).
int boardStart(const rtos::BoardOptions& options);
// The same in the frame of `frameFile` (empty: a frame of this board alone).
int boardStart(const rtos::BoardOptions& options, const std::filesystem::path& frameFile);
// Stops the field generator and gives up control of the frame.
void boardStop();

// DIR/../frame, or empty without a board directory.
std::filesystem::path boardFrameFile(const rtos::BoardOptions& options);
void boardShellCommandsAdd();

}  // namespace bsp
