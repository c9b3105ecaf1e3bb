#pragma once
// Bringing the application up after the operating system has booted, and down again
// before every reboot.

namespace rc {

// Builds and engages the application; registers stopBoard as a reboot hook. Always 0.
int startBoard();
// The orderly stop: gives up the frame, raises the alarm and disengages the application,
// showing the shut-down steps. Runs once; later calls return at once.
void stopBoard(int startType);
// What the shell's stopBoard does once the application has stopped: the program that serves
// the board's own shell ends the process there (exit code 0). Null (the default): the process
// goes on with the application stopped, as a program that drives the board itself wants.
void setShellStopEnd(void (*end)());
// stopBoard, then a quick automatic reboot. Does not return.
[[noreturn]] void rebootBoard();
// 1 when the crosspoint bus is active for this board and the board is the active one.
int activeBoard();

// Registers the framework's shell commands.
void addFrameworkCommands();
// Forgets the application and the stop (a board restarted within one process).
void startBoardForget();

}  // namespace rc
