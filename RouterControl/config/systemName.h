#pragma once
// The word the protocol layers use to name the system: it depends on the board's type.

namespace rc {

extern const char* const RavelinSystem;
extern const char* const CorvaneSystem;

// "Ravelin" on a board whose type letter is 'W', else "Corvane".
const char* getSystemName();

}  // namespace rc
