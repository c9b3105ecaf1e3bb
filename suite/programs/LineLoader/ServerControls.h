#pragma once
// LineLoader's controls as the program has them: the suite's client classes over the
// configuration, board status, party-line download and control-center servers, and the
// settings store. UI thread only.

#include "suite/programs/LineLoader/LineLoadControls.h"

namespace suite::lineloader {

class ServerControls final : public LineLoadControls {
 public:
  std::unique_ptr<BoardControls> MakeBoardControls() override;
  std::unique_ptr<SetChangeLink> MakeSetChangeLink() override;
  std::string InstallationRootValue() override;
};

}  // namespace suite::lineloader
