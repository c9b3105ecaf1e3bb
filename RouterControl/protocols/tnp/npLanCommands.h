#pragma once
// The target-shell commands and switches of TNP over TCP, and the translator factory that
// builds a TNP translator for each TNP panel served over the LAN.

#include "RouterControl/protocols/controlArbitrator.h"

namespace rc {

// Builds NpRtrTranslator for the TNP panels; builds no ES translators.
class NpTranslatorFactory : public ControlArbitrator::TranslatorFactory {
 public:
  ProtocolTranslator* MakeEs(BoundaryInt*, std::uint16_t, std::uint16_t, int) override { return nullptr; }
  ProtocolTranslator* MakeNp(BoundaryInt* channel, std::uint16_t index, std::uint16_t panel) override;
  static NpTranslatorFactory& Instance();
};

// npLanShow n, npLanStart, npPanelRestart and the TNP debug switches.
void npLanCommandsAdd();

}  // namespace rc
