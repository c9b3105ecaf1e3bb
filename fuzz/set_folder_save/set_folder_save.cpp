// A set folder read whole into a configuration and saved, as the editor opens and saves a set:
// the folder holds the three tables every set must have (those of the sample set) with the
// common set beside it, and the input adds or replaces files (fuzz/folderInput.h: "@NAME"
// lines, each followed by its file's bytes).
// Checks: a read never changes the folder read or what lies beside it; a folder that is refused
// is refused again, with the same reason; what a read configuration saves into a fresh folder,
// read and saved again into another, gives the same files; a save writes only inside the
// folder saved (and the common set beside it).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "fuzz/folderInput.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/sampleSet.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace set_folder_save_fuzz {

namespace fs = std::filesystem;

// A fresh place to save into: `root` emptied, with the set's folder inside.
fs::path FreshSet(const fs::path& root) {
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root / "SET");
  return root / "SET";
}

}  // namespace set_folder_save_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace set_folder_save_fuzz;
  if (size > 16384)
    return 0;
  static const fs::path sets = fuzz::ProcessFolder() / "sets";
  static const fs::path set = sets / "SET";
  static const fs::path saves = fuzz::ProcessFolder() / "saves";
  // The folder read is made once; after each input only what the input changed is put back.
  static const fuzz::KeptFolder kept = fuzz::KeptSampleSet(sets, set, sets / "common");

  const auto before =
      kept.ListingAfter(fuzz::WriteFolderInput(std::string_view(reinterpret_cast<const char*>(data), size), set));
  {
    orin::classic::LegacyConfiguration config;
    const auto loaded = config.load(set);
    if (!loaded) {
      orin::classic::LegacyConfiguration again;
      const auto second = again.load(set);
      fuzz::Require(!second && second.reason == loaded.reason,
                    "a refused folder is refused again, for the same reason");
    } else {
      const fs::path first = FreshSet(saves / "first");
      const fs::path second = FreshSet(saves / "second");
      const auto saved = config.save(first);
      if (saved) {
        orin::classic::LegacyConfiguration reread;
        const auto reloaded = reread.load(first);
        fuzz::Require(static_cast<bool>(reloaded), "a saved set reads");
        fuzz::Require(static_cast<bool>(reread.save(second)), "a set read from a save saves");
        const auto once = fuzz::Listing(saves / "first"), twice = fuzz::Listing(saves / "second");
        for (const auto& [name, bytes] : once) {
          const auto other = twice.find(name);
          if (other == twice.end() || other->second != bytes)
            std::fprintf(stderr, "%s differs after a second save\n", name.c_str());
        }
        fuzz::Require(once == twice, "a saved set read and saved again gives the same files");
      }
      // Only the folders saved into, and the common set beside each, were written.
      for (const auto& entry : fs::directory_iterator(saves)) {
        const std::string name = entry.path().filename().string();
        fuzz::Require(name == "first" || name == "second", "a save writes inside its own folder");
        for (const auto& inside : fs::directory_iterator(entry.path())) {
          const std::string part = inside.path().filename().string();
          fuzz::Require(part == "SET" || part == "common", "a save writes only its set and the common set");
        }
      }
    }
  }
  // The folder read is listed once, after every read and save of the input: each listing reads
  // every file, and none of the reads or saves may have changed what it shows.
  const auto after = fuzz::Listing(sets);
  fuzz::Require(after == before, "reads, and saves elsewhere, leave the set folder and what lies beside it as they were");
  kept.Restore(after);
  return 0;
}
