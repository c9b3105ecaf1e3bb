#pragma once
// The shell commands the router drivers and the LAN router clients share. Each runs on the
// object `Find` returns (a driver made on first use, or one that may not exist yet) and
// answers -1 when there is none, except the trace switches, which always answer 0.

namespace rc {

class RouterDriver;

namespace drivercommands {

// The object's Show with the command's arguments.
template <auto Find, typename... Args>
int Show(Args... args) {
  auto* t = Find();
  return t != nullptr ? t->Show(args...) : -1;
}

// Turns one of the object's traces on or off through its member `Set`.
template <auto Find, auto Set>
int SetTrace() {
  if (auto* t = Find())
    (t->*Set)();
  return 0;
}

// Sets the driver's confirm-all (on non-zero) or clears it, and says so:
// "Confirm All is on for <routers>". 0.
int SwitchConfirmAll(RouterDriver& driver, int on, const char* routers);

}  // namespace drivercommands
}  // namespace rc
