#pragma once
// What the ES and TNP LAN router clients share. Each is a task of its own that serves the
// LAN levels of one driver letter through controllers reached over the LAN. The skeleton
// files the served levels under their controllers (one controller per address, in the
// order the levels come), keeps per level the controller, the router's level number (the
// physical level modulo 100) and the physical level, collects the status the controllers
// report and hands it to the LAN router driver a list at a time, and has the driver take the
// levels of a controller that stopped answering as unconfirmed. What a client sends and how
// it reads the replies stay its own.
//
// Everything here runs under the global work lock, as the clients' own work does.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "RouterControl/core/tasks/episodicTask.h"
#include "RouterControl/drivers/lan/lanRouterDriverInt.h"

namespace rc {

class LanControlTask : public EpisodicTask, public LanRouterDriverInt {
 public:
  static constexpr std::uint16_t kNoLevel = 0xFFFF;

  // The levels a client serves, each a `LevelRoute` of the client, and the number of
  // controllers the network description holds for it.
  template <class LevelRoute>
  struct RouteSet {
    int controllers = 0;
    std::uint16_t levels = 0;
    std::vector<LevelRoute> served;
  };
  // Where status lists and lost levels go: the LAN router driver unless a test gives its own.
  struct Feedback {
    std::function<void(const StatusList&)> status;
    std::function<void(std::uint16_t level)> lost;
  };

  int AddOutput(const WatchElement& watch) override;

 protected:
  // `feedback` is the client's own setting; it is read at each use.
  LanControlTask(const TaskParameters& params, const Feedback& feedback);

  // This board is the active one of its pair.
  static bool ActiveBoard();

  // Makes one controller per address of the served levels, at most `routes.controllers`;
  // `make(slot, route)` fills the empty slot for the first level of a new address. A level
  // whose switcher names no board, or past the set's levels, or of an address for which no
  // slot is left, is not served.
  template <class Controller, class LevelRoute, class Make>
  void FileLevels(std::vector<std::unique_ptr<Controller>>& controllers, const RouteSet<LevelRoute>& routes,
                  Make make) {
    controllers.clear();
    controllers.resize(static_cast<std::size_t>(std::max(routes.controllers, 0)));
    ClearLevels(routes.levels);
    std::size_t next = 0;
    for (const LevelRoute& route : routes.served) {
      if (!route.hasBoard || route.level >= routes.levels)
        continue;
      std::size_t index = next;
      for (std::size_t i = 0; i < next; ++i) {
        if (controllers[i] && controllers[i]->master == route.address)
          index = i;
      }
      if (index == next) {
        if (next >= controllers.size())
          continue;
        make(next++, route);
      }
      FileLevel(route.level, index, route.physicalLevel);
    }
  }

  // Adds a status element to the list; a full list is handed over first.
  void AddStatus(const StatusElement& element);
  // Hands the status list, when it holds anything, to the driver and empties it.
  void HandOver();
  // Controller `index` stopped answering: its levels' takes are to be taken as unconfirmed.
  void ControllerLost(int index);
  // Called with the number of elements just before a status list is handed over.
  virtual void HandingOver(int) {}

  // Per logical level: the controller, the level number at the router, the physical level;
  // kNoLevel where none.
  std::vector<std::uint16_t> levelController, levelNumber, levelPhysical;
  bool debug = false;

 private:
  void ClearLevels(std::uint16_t levels);
  void FileLevel(std::uint16_t level, std::size_t controller, std::uint16_t physicalLevel);

  const Feedback& sinks;
};

}  // namespace rc
