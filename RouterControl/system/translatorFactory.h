#pragma once
// The translators the board's control arbitrators build: an ES translator for every ES panel
// (serial ports, control panel addresses, LAN devices) and a TNP translator for every TNP
// panel served over TCP.

#include "RouterControl/protocols/controlArbitrator.h"

namespace rc {

class BoardTranslatorFactory : public ControlArbitrator::TranslatorFactory {
 public:
  // An EsRtrTranslator; null for a panel type other than 0-3.
  ProtocolTranslator* MakeEs(BoundaryInt* channel, std::uint16_t device, std::uint16_t panel, int panelType) override;
  ProtocolTranslator* MakeNp(BoundaryInt* channel, std::uint16_t index, std::uint16_t panel) override;
  static BoardTranslatorFactory& Instance();
};

}  // namespace rc
