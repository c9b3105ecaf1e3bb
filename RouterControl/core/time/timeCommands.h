#pragma once
// Shell commands of the time keeper (the clock chip's own show is a maintenance command).

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

namespace rc {

// The POSIX clock with its source and the video clock; with `given` not 0 that time.
int timeShow(long given);
// Sets the clock from the best time source now.
int updateTime();
// The time since the board started.
int upTime();

// Asks the operator for the local date and time on `out`, each answer read with `readLine`
// and asked again until it is in range (a two-digit year up to 90 is 20xx, 91..99 is 19xx),
// then sets the clock chip and the POSIX clock to it, recalibrates the video clock and
// posts event 37. 0; -1, with nothing set, when the answers end first.
int setClock(std::FILE* out, const std::function<bool(std::string&)>& readLine);

void timeCommandsAdd();

}  // namespace rc
