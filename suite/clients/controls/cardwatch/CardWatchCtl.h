#pragma once
// The board status control: the board information of the active set's control processors
// from the board status server, on request and as events. After StartNotify events come
// for the kinds of its mask and its board (or every board, -1) until StopNotify; each event
// carries the values of the matching member and, last, the time the server received the
// information (an OLE date). Board indexes are those of the network description. Used on
// the user-interface thread.

#include <cstdint>
#include <string>

#include "platform/ui/Event.h"
#include "suite/clients/controls/cardwatch/BoardInfoFields.h"
#include "suite/clients/controls/shared/ControlSinks.h"
#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/boardstat.capnp.h"

namespace suite::controls {

class CardWatchCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "CARDWATCHCTL.CardWatchCtlCtrl.1";

  CardWatchCtl();

  std::int16_t BoardCount();                                        // 1
  std::int32_t StartNotify(std::int16_t board, std::int16_t mask);  // 2: the cookie
  void StopNotify(std::int16_t board, std::int32_t cookie);         // 3
  GeneralInfo GetGeneralInfo(std::int16_t board);                   // 4
  MemoryInfo GetMemInfo(std::int16_t board);                        // 5
  CrcInfo GetCRCInfo(std::int16_t board);                           // 6
  HelloInfo GetHelloStatus(std::int16_t board);                     // 7
  void RequestAllBoardInfo();                                       // 8
  PendingRebootInfo GetPendingRebootInfo(std::int16_t board);       // 12
  void RequestBoardInfo(std::int16_t board);                        // 13

  struct Events {
    platform::ui::Event<std::int16_t, const MemoryInfo&, double> Memory;                // 1
    platform::ui::Event<std::int16_t, const CrcInfo&, double> Crc;                      // 2
    platform::ui::Event<std::int16_t, const HelloInfo&, double> Hello;                  // 3
    platform::ui::Event<std::int16_t, const GeneralInfo&, double> General;              // 4
    platform::ui::Event<std::int16_t, const RemapInfo&, double> Remap;                  // 5
    platform::ui::Event<std::int16_t, const IoSetInfo&, double> IoSet;                  // 6
    platform::ui::Event<std::int16_t, const PendingRebootInfo&, double> PendingReboot;  // 7
  } on;

  clientkit::Dispatch dispatch() override;

 private:
  void raise(const BoardNotice& n);

  clientkit::ServerLink<schema::IBoardStat> server_;
  NotifyObject<BoardNotice> sink_;
};

}  // namespace suite::controls
