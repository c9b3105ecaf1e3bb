// A set folder imported whole, as `orin-translate import` does, in the process: the folder holds
// the three tables every set must have (the network description, the serial protocols and the
// switcher description of the sample set) with the common set beside it, and the input adds or
// replaces files (fuzz/folderInput.h: "@NAME" lines, each followed by its file's bytes). The
// import must end, done or refused with its messages, never crash; and it only reads: the folder
// and what lies beside it are left as they were.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ProcessListener.h"
#include "Orin/Translator/TranslationManager.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/folderInput.h"
#include "fuzz/sampleSet.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path sets = fuzz::ProcessFolder() / "sets";
  static const fs::path set = sets / "SET";
  // The folder is made once; after each input only what the input changed is put back.
  static const fuzz::KeptFolder kept = fuzz::KeptSampleSet(sets, set, sets / "common");

  const auto before =
      kept.ListingAfter(fuzz::WriteFolderInput(std::string_view(reinterpret_cast<const char*>(data), size), set));
  auto document = orin::model::Document::Create();
  orin::model::ProcessListener listener;
  bool cancel = false;
  (void)orin::translator::TranslationManager::Create()->Import(document, set, listener, cancel);
  int16_t veto = 0;
  document->Shutdown(veto);
  const auto after = fuzz::Listing(sets);
  fuzz::Require(after == before, "an import leaves the set folder and what lies beside it as they were");
  kept.Restore(after);
  return 0;
}
