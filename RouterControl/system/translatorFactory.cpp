#include "RouterControl/system/translatorFactory.h"

#include "RouterControl/protocols/es/esRtrTranslator.h"
#include "RouterControl/protocols/tnp/npLanCommands.h"

namespace rc {

ProtocolTranslator* BoardTranslatorFactory::MakeEs(BoundaryInt* channel, std::uint16_t device, std::uint16_t panel,
                                                   int panelType) {
  if (panelType < es::ES_SWITCH_PORT || panelType > es::ES_CONTROL_PANEL)
    return nullptr;
  return new EsRtrTranslator(channel, device, panel, static_cast<es::ES_PANEL_TYPE>(panelType));
}

ProtocolTranslator* BoardTranslatorFactory::MakeNp(BoundaryInt* channel, std::uint16_t index, std::uint16_t panel) {
  return NpTranslatorFactory::Instance().MakeNp(channel, index, panel);
}

BoardTranslatorFactory& BoardTranslatorFactory::Instance() {
  static BoardTranslatorFactory factory;
  return factory;
}

}  // namespace rc
