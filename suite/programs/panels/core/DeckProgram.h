#pragma once
// The start of a machine-control panel: the backdrop shown (which ends the program at once
// while the active set is changing), then the panel window, whose load ends the program when
// the set has no machines. Back starts the launcher from `launcherFolder`.

#include <filesystem>
#include <functional>
#include <utility>

#include "suite/programs/panels/core/Backgnd.h"

namespace suite::panels {

template <typename Panel>
class DeckProgram {
 public:
  DeckProgram(std::filesystem::path launcherFolder, std::function<void()> end)
      : end_(std::move(end)), backgnd([this] { ended(); }) {
    panel.backdrop = &backgnd;
    panel.launcherFolder = std::move(launcherFolder);
    panel.endProgram = [this] { ended(); };
  }

  // True when the panel window is up; false when the program ended on the way.
  bool Start() {
    backgnd.Show();
    if (ended_)
      return false;
    panel.Show();
    return !ended_;
  }
  bool Ended() const { return ended_; }

 private:
  void ended() {
    ended_ = true;
    end_();
  }
  std::function<void()> end_;
  bool ended_ = false;

 public:
  Backgnd backgnd;
  Panel panel;
};

}  // namespace suite::panels
