// A set opened in the editor whose one file is the input, as the set manager opens a named set
// (File, Open), with its progress window: the configuration folder holds the set SET (the three
// tables every set must have, as the sample set has them), the common set COMMON and another set
// OTHER beside them, and the input replaces or adds one file: its first line names the file (a
// file of SET, or "COMMON/" and a file of the common set), the rest is the file's bytes.
// The open must end, never crash. A set it read is the editor's open set at its folder; a set it
// could not read leaves the editor on a new set and the user is told why: the progress window is
// shown with an error in its list (each of which the window also writes to the editor's trace),
// or a message box. Either way the open only reads: the configuration folder (the set, the
// common set and the set beside them) is left as it was.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "Orin/Application/lifecycle/DocManager.h"
#include "Orin/Application/lifecycle/frmProgress.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "fuzz/folderInput.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/sampleSet.h"
#include "platform/registry/SettingsStore.h"
#include "platform/ui/services/ScriptedUi.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace editor_import_fuzz {

namespace fs = std::filesystem;

// The configuration folder with SET, COMMON and OTHER, kept in that state from one input to the
// next.
fuzz::KeptFolder Prepared(const fs::path& root, const fs::path& config) {
  std::error_code ec;
  fs::remove_all(root, ec);
  fuzz::CopySampleSet(config / "SET", config / "COMMON");
  fuzz::CopySampleSet(config / "OTHER", config / "COMMON");
  return fuzz::KeptFolder(config);
}

struct Installation {
  Installation() {
    ::setenv("CORVANE_ROOT", fuzz::ProcessFolder().c_str(), 1);
    platform::registry::SettingsStore store;
    store.setText(platform::registry::Hive::LocalMachine, orin::editor::modGlobal::kCorvanePathKey, "Root",
                  root.string());
    fuzz::Require(orin::editor::modGlobal::SetCorvanePath(), "the installation folder is taken");
  }
  const fs::path root = fuzz::ProcessFolder() / "editor";
  const fs::path config = root / "Config";
  const fuzz::KeptFolder kept = Prepared(root, config);
};

// The file the input names, inside the configuration folder; empty when it names none.
fs::path Target(const fs::path& config, std::string_view name) {
  if (!fuzz::PlainName(name))
    return {};
  const auto slash = name.find('/');
  if (slash == std::string_view::npos)
    return config / "SET" / std::string(name);
  if (name.substr(0, slash) != "COMMON")
    return {};
  return config / "COMMON" / std::string(name.substr(slash + 1));
}

}  // namespace editor_import_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace editor_import_fuzz;
  using orin::editor::frmProgress;
  static Installation installation;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto lineEnd = input.find('\n');
  if (lineEnd == std::string_view::npos)
    return 0;
  const fs::path file = Target(installation.config, input.substr(0, lineEnd));
  if (file.empty())
    return 0;
  std::error_code ec;
  if (fs::is_directory(file, ec))
    return 0;  // a file's bytes never stand for a folder of the set
  {
    const std::string_view bytes = input.substr(lineEnd + 1);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const auto before = installation.kept.ListingAfter({file});

  // A user interface of this input's own: the progress window, when it stays open, is read and
  // closed as the user would close it.
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  bool shown = false;
  int32_t errors = 0;
  ui.expectForm("frmProgress", [&](platform::ui::ModalForm& form) {
    auto& progress = dynamic_cast<frmProgress&>(form);
    shown = true;
    errors = progress.m_nErrors;
    progress.btnCommand[0].click();
  });
  {
    orin::editor::DocManager docs;
    docs.DocLoad(orin::editor::LoadType::LOAD_NAMED, "SET");
    fuzz::Require(docs.CurrDoc() != nullptr && docs.CurrInfo() != nullptr, "an open leaves the editor with a set");
    if (docs.CurrInfo()->Name == "SET") {
      fuzz::Require(docs.CurrDoc()->Path() == docs.fullName(), "a set that was read is open at its folder");
    } else {
      fuzz::Require((shown && errors > 0) || !ui.shownBoxes().empty(),
                    "a set that could not be read is refused with an error the user is shown");
      fuzz::Require(docs.CurrDoc()->Path().empty(), "a refused set leaves a new set that has no folder yet");
    }
    bool cancel = false;
    docs.DocUnload(cancel);
  }
  orin::editor::DeferredRelease::Flush();
  const auto after = fuzz::Listing(installation.config);
  fuzz::Require(after == before, "an open leaves the configuration folder as it was");
  installation.kept.Restore(after);
  return 0;
}
