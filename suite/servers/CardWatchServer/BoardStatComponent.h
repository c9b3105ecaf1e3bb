#pragma once
// The board status server's component: IBoardStat, IBoardStat2 and IBoardStat3 over the
// board table that all components of the process share. The first component reads the
// reboot port and the active set's boards from the configuration server, opens the hallo
// socket and the board-information socket and asks every board for its information; the
// last closes them. The active set is read again when a board starts again (a set change
// reboots the boards), when a board the table lacks says hallo, when a client asks every
// board, and each round while there are no boards; the table follows a changed set. Datagram
// handlers and the board watch run on the server's loop.

#include <cstdint>

#include "suite/lib/common/CUnknown.h"
#include "suite/schema/boardstat.capnp.h"

namespace suite::cardwatch {

class BoardStatComponent final : public suite::common::CvComponent<suite::schema::BoardStatClass> {
 public:
  BoardStatComponent();
  ~BoardStatComponent() override;

  kj::Promise<std::string> InitializeOnLoop() override;

  kj::Promise<void> advise(AdviseContext context) override;
  kj::Promise<void> unadvise(UnadviseContext context) override;
  kj::Promise<void> getNumBoards(GetNumBoardsContext context) override;
  kj::Promise<void> getGeneralInfo(GetGeneralInfoContext context) override;
  kj::Promise<void> getMemInfo(GetMemInfoContext context) override;
  kj::Promise<void> getCrcInfo(GetCrcInfoContext context) override;
  kj::Promise<void> getRemapInfo(GetRemapInfoContext context) override;
  kj::Promise<void> getIOSetInfo(GetIOSetInfoContext context) override;
  kj::Promise<void> getHelloInfo(GetHelloInfoContext context) override;
  kj::Promise<void> requestAllBoardInfo(RequestAllBoardInfoContext context) override;
  kj::Promise<void> requestBoardInfo(RequestBoardInfoContext context) override;
  kj::Promise<void> requestRemapInfo(RequestRemapInfoContext context) override;
  kj::Promise<void> requestIOSetInfo(RequestIOSetInfoContext context) override;
  kj::Promise<void> getPendingRebootInfo(GetPendingRebootInfoContext context) override;

 private:
  template <typename Context>
  kj::Promise<void> answerInfo(Context& context, unsigned kind);
  template <typename Context>
  kj::Promise<void> requestSingle(Context& context, unsigned kind);

  std::uint32_t id_;
  bool counted_ = false;
};

}  // namespace suite::cardwatch
