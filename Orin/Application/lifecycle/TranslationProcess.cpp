#include "Orin/Application/lifecycle/TranslationProcess.h"

#include "Orin/Application/tableview/Member.h"
#include "Orin/Translator/TranslationManager.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;

namespace {
constexpr std::string_view kTranslationProcessModule = "TranslationProcess";
}

TranslationProcess::TranslationProcess() {
  TraceFilter().IncrementCount("TranslationProcess");
}

TranslationProcess::~TranslationProcess() {
  TraceFilter().DecrementCount("TranslationProcess");
}

bool TranslationProcess::Execute() {
  bool result = false;
  Member(kTranslationProcessModule, "Function Process_Execute", [&] {
    auto manager = orin::translator::TranslationManager::Create();
    cancel_ = false;
    // The manager yields to the UI loop as it reports, so a Cancel click runs mid-run.
    auto yield = [] { platform::ui::services().loop().processEvents(); };
    if (isImport_) {
      auto document = orin::model::Document::Create();
      TraceFilter().AddMessage("Open Configuration " + fileName_, orin::logger::Icon_Information, 512);
      result = manager->Import(document, fileName_, listener_, cancel_, yield);
      if (result) {
        document_ = std::move(document);
      } else {
        int16_t keep = 0;
        document->Shutdown(keep);
      }
    } else {
      TraceFilter().AddMessage("Save Configuration " + fileName_, orin::logger::Icon_Information, 512);
      result = manager->Export(document_, fileName_, originalPath_, listener_, cancel_, yield);
    }
  });
  return result;
}

}  // namespace orin::editor
