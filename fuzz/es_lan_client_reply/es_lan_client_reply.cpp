// Datagrams of any content from an ES controller's address through the ES LAN router
// client: header check, acknowledgements and the walk over status, board-state and error
// items. Every status element handed on must name a physical level the client serves.

#include <cstddef>
#include <cstdint>

#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/drivers/lan/esLanControlTask.h"
#include "fuzz/fuzzBoard.h"

namespace {

constexpr std::uint32_t kController = 0x7F000005;

rc::EsLanControlTask& EsClient() {
  static rc::EsLanControlTask* client = [] {
    fuzz::Board();
    rc::EsLanControlTask::SetRouteSource([] {
      rc::EsLanControlTask::Routes r;
      r.controllers = 1;
      r.levels = 8;
      r.served = {{5, true, kController, 7, 205}, {6, true, kController, 7, 6}};
      return r;
    });
    rc::EsLanControlTask::SetFeedback({[](const rc::LanRouterDriverInt::StatusList& list) {
                                         fuzz::Require(list.count <= rc::LanRouterDriverInt::kListElements,
                                                       "a status list holds at most 200 elements");
                                         for (int i = 0; i < list.count; ++i) {
                                           const auto level = list.element[i].physicalLevel;
                                           fuzz::Require(level == 205 || level == 6, "elements name a served level");
                                         }
                                       },
                                       [](std::uint16_t) {}});
    auto* c = new rc::EsLanControlTask;  // never destroyed, as on the board
    rc::esLanClientPort = 0;
    fuzz::Require(c->DependInit() == 0, "the client binds a port");
    return c;
  }();
  return *client;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EsClient().HandleDatagram(kController, data, size);
  return 0;
}
