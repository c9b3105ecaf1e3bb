#pragma once
// SetInfo's components as the program has them: the configuration-information server on
// the control network, the board status control over the board status server and the
// transfer control over the file-transfer server. UI thread only.

#include "suite/programs/SetInfo/SetInfoControls.h"

namespace suite::setinfo {

class ServerControls final : public SetInfoControls {
 public:
  std::unique_ptr<InfoServer> MakeInfoServer() override;
  std::unique_ptr<RebootStatus> MakeRebootStatus() override;
  std::unique_ptr<UploadArming> MakeUploadArming() override;
};

}  // namespace suite::setinfo
