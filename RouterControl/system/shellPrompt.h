#pragma once
// The target-shell prompt "NAME_M(A)-> ": the board's name, master or slave, active or
// standby; it follows every change between active and standby.

namespace rc {

void asPromptInit();
void asPrompt(int active);
void asActivePrompt(long);
void asStandbyPrompt(long);
// The board's name: at most eight characters, cut at the first blank.
char* getBoardName();

}  // namespace rc
