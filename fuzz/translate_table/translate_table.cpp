// One table of a set crossing to the object model and back. The input is a table's file
// name on its first line, then that table's file: the bytes replace the table in an
// in-memory copy of the sample set, the lower translator types import the rest of the
// sample, then the table's translator imports and exports. It must end with messages or a
// reported failure, never a crash or a read outside the input.
//
// The Document holding the lower types' import of the sample is made once per type and kept:
// after each input what the input's import added is removed, and the Document must then hold
// exactly what it held before (fuzz/documentState.h); where it does not, it is dropped and the
// next input of that type gets a new one, so every input meets the same Document.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/ClassicSet/table/Text.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorFactory.h"
#include "Orin/Translator/describe/Description.h"
#include "fuzz/documentState.h"
#include "fuzz/fuzzCheck.h"

namespace {

using namespace orin::translator;

const orin::classic::LegacyConfiguration& Sample() {
  static const auto sample = [] {
    auto c = std::make_unique<orin::classic::LegacyConfiguration>();
    fuzz::Require(static_cast<bool>(c->load(std::string(CORVANE_SOURCE_ROOT) + "/examples/sets/STUDIO")),
                  "the sample set loads");
    return c;
  }();
  return *sample;
}

// The Document of one type: the lower types' import of the sample, and what it then held.
struct Prepared {
  std::shared_ptr<orin::model::Document> document;
  fuzz::DocumentState state;
};

void Drop(Prepared& prepared) {
  if (prepared.document) {
    prepared.state = {};
    int16_t veto = 0;
    prepared.document->Shutdown(veto);
    prepared.document.reset();
  }
}

Prepared& PreparedFor(int32_t type) {
  // Kept to the end of the process: the Documents are never shut down after the statics they use.
  static auto* prepared = new std::array<Prepared, TRANSLATOR_COUNT>();
  auto& p = (*prepared)[static_cast<size_t>(type)];
  if (!p.document) {
    p.document = orin::model::Document::Create();
    orin::model::ProcessListener listener;
    bool cancel = false;
    TranslatorFactory factory;
    auto& sample = const_cast<orin::classic::LegacyConfiguration&>(Sample());
    TranslationRun lower(p.document, sample, listener, cancel);
    for (int32_t t = 0; t < type; ++t)
      if (auto translator = factory.Create(t, *p.document))
        translator->Import(*p.document, sample, lower);
    p.state = fuzz::TakeDocument(*p.document);
  }
  return p;
}

void Translate(int32_t type, orin::classic::LegacyTable table, std::string_view bytes) {
  orin::classic::LegacyConfiguration input;
  if (!input.table(table)->parse(bytes))
    return;
  auto& prepared = PreparedFor(type);
  auto& document = prepared.document;
  orin::model::ProcessListener listener;
  bool cancel = false;
  TranslatorFactory factory;
  {
    TranslationRun run(document, input, listener, cancel);
    auto translator = factory.Create(type, *document);
    fuzz::Require(translator != nullptr, "a built translator is made");
    translator->Import(*document, input, run);
    orin::classic::LegacyConfiguration output;
    TranslationRun back(document, output, listener, cancel);
    translator->Export(output, *document, back);
    std::string rendered;
    (void)output.table(table)->render(rendered);
  }
  // The next input of this type meets the Document as it was, or a new one.
  if (!fuzz::PutBack(*document, prepared.state))
    Drop(prepared);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto end = input.find('\n');
  if (end == std::string_view::npos)
    return 0;
  const std::string_view name = input.substr(0, end);
  for (const auto* d : describe::Descriptions())
    if (orin::classic::txt::equalsIgnoringCase(orin::classic::singleTableSpec(d->legacy).file, name))
      Translate(d->type, d->legacy, input.substr(end + 1));
  // The single tables whose translators are plain code.
  for (auto [table, type] :
       {std::pair{orin::classic::LegacyTable::KPDDevice, int32_t{TRANSLATOR_KPDDEVICES}},
        std::pair{orin::classic::LegacyTable::MachineControl, int32_t{TRANSLATOR_MACHINECONTROL}},
        std::pair{orin::classic::LegacyTable::MasterControlDescription, int32_t{TRANSLATOR_MASTERCONTROLDESC}},
        std::pair{orin::classic::LegacyTable::VantorSystemDelegation, int32_t{TRANSLATOR_SYSTEMDELEGATION}},
        std::pair{orin::classic::LegacyTable::VantorSystem, int32_t{TRANSLATOR_VANTORSYSTEM}},
        std::pair{orin::classic::LegacyTable::VantorUMD, int32_t{TRANSLATOR_VANTORUMD}}})
    if (orin::classic::txt::equalsIgnoringCase(orin::classic::singleTableSpec(table).file, name))
      Translate(type, table, input.substr(end + 1));
  return 0;
}
