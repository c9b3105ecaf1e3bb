#pragma once
// CardWatch's controls as the program has them: the suite's client classes over the board
// status, configuration and control-center servers. UI thread only.

#include "suite/programs/CardWatch/CardWatchControls.h"

namespace suite::cardwatch {

class ServerControls final : public CardWatchControls {
 public:
  std::unique_ptr<BoardStatus> MakeBoardStatus() override;
  std::unique_ptr<SetTables> MakeSetTables() override;
  std::unique_ptr<ControlCenter> MakeControlCenter() override;
};

}  // namespace suite::cardwatch
