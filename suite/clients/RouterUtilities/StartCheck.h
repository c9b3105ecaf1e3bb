#pragma once
// The start of a router utility: the program runs only while an active set exists. The
// check asks a control-center control of its own (made and dropped here) and shows the
// program's message when there is none. UI thread only.

#include <string>

namespace suite::routerutils {

struct StartTexts {
  std::string program;           // the message boxes' title
  std::string noActiveSet;       // shown when no set is active
  std::string noActiveSetTitle;  // its title; the program's name when empty
  // Shown with the control's text when the control cannot be made; empty: as a failed check.
  std::string loadFailurePrefix;
};

// True when an active set exists. Otherwise shows the program's message (a failure of the
// check itself: "Can't get information about the active set.  Aborting...") and gives false.
bool ActiveSetExists(const StartTexts& texts);

}  // namespace suite::routerutils
