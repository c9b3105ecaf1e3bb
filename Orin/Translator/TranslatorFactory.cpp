#include "Orin/Translator/TranslatorFactory.h"

#include "Orin/Translator/FieldsTranslator.h"
#include "Orin/Translator/describe/Description.h"
#include "Orin/Translator/describe/FamilyDescription.h"
#include "Orin/Translator/mastercontrol/MasterControlTranslators.h"
#include "Orin/Translator/modStartup.h"
#include "Orin/Translator/panels/PanelDescriptions.h"
#include "Orin/Translator/router/RouterDescriptions.h"

namespace orin::translator {

std::unique_ptr<ITranslator> TranslatorFactory::Create(int32_t type, const orin::model::Document& document) {
  if (type < 0 || type >= TRANSLATOR_COUNT) {
    TraceAssert(false, "Invalid TranslatorType", 0);
    return nullptr;
  }
  if (const auto* description = describe::FindDescription(type))
    return FieldsTranslator::Build(*description, document);
  if (const auto* family = describe::FindFamilyDescription(type))
    return describe::BuildFamilyTranslator(*family, document);
  if (auto panel = panels::CreatePanelTranslator(type))
    return panel;
  if (auto mc = mastercontrol::CreateMasterControlTranslator(type))
    return mc;
  return router::CreateSwitcherListTranslator(type);
}

}  // namespace orin::translator
