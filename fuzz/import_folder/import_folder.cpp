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

namespace {

namespace fs = std::filesystem;

const fs::path& Sets() {
  static const fs::path sets = fuzz::ProcessFolder() / "sets";
  return sets;
}

void Copy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path sample = fs::path(CORVANE_SOURCE_ROOT) / "examples" / "sets";
  const fs::path set = Sets() / "SET";
  std::error_code ec;
  fs::remove_all(Sets(), ec);
  fs::create_directories(set);
  fs::create_directories(Sets() / "common");
  for (const char* name : {"networkd", "sb_portp", "sw_descr"}) Copy(sample / "STUDIO" / name, set / name);
  for (const char* name : {"cp_info", "dev_type", "password"}) Copy(sample / "common" / name, Sets() / "common" / name);

  fuzz::WriteFolderInput(std::string_view(reinterpret_cast<const char*>(data), size), set);

  const auto before = fuzz::Listing(Sets());
  auto document = orin::model::Document::Create();
  orin::model::ProcessListener listener;
  bool cancel = false;
  (void)orin::translator::TranslationManager::Create()->Import(document, set, listener, cancel);
  int16_t veto = 0;
  document->Shutdown(veto);
  fuzz::Require(fuzz::Listing(Sets()) == before, "an import leaves the set folder and what lies beside it as they were");
  return 0;
}
