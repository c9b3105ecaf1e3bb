// A headless program publishing its windows for the tests: compresence [--previous] NAME
// CAPTION... Its UI thread runs a posted queue; raise and close requests print "raise
// CAPTION" or "close CAPTION" (a close removes the window; the last one ends the program).
// With --previous it first asks for a previous instance: when one runs it prints
// "previous PID CAPTION", asks that window to the front and ends with 3; otherwise "first".
// Prints "ready" once it publishes.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/com/common/Delivery.h"
#include "platform/com/activation/Presence.h"

using namespace platform::com;

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool previous = !args.empty() && args.front() == "--previous";
  if (previous)
    args.erase(args.begin());
  if (args.empty()) {
    std::cerr << "usage: compresence [--previous] NAME CAPTION...\n";
    return 2;
  }
  const std::string name = args.front();
  if (previous) {
    if (auto running = ProgramWindows::PreviousInstance(name)) {
      std::string caption = running->windows.empty() ? "" : running->windows.front().caption;
      std::cout << "previous " << running->pid << " " << caption << std::endl;
      if (!caption.empty())
        ProgramWindows::BringToFront({running->pid, name, running->windows.front()});
      return 3;
    }
    std::cout << "first" << std::endl;
  }
  std::vector<PublishedWindow> windows;
  for (std::size_t i = 1; i < args.size(); ++i) windows.push_back({args[i], PublishedState::Minimized});
  PostedQueue queue;
  setDelivery(&queue);
  PresencePublisher publisher(name, {[&] { return windows; },
                                     [&](const std::string& caption) {
                                       for (auto& w : windows)
                                         if (w.caption == caption)
                                           w.state = PublishedState::Normal;
                                       std::cout << "raise " << caption << std::endl;
                                     },
                                     [&](const std::string& caption) {
                                       std::erase_if(windows, [&](auto& w) { return w.caption == caption; });
                                       std::cout << "close " << caption << std::endl;
                                     }});
  std::cout << "ready" << std::endl;
  queue.runUntil([&] { return windows.empty(); });
  setDelivery(nullptr);
  return 0;
}
