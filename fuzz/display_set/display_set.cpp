// The status page generator over a set folder of any tables: the folder starts as the small
// test set TINY of the generator (switchers, paths, delegation groups, devices, network) with
// its common set, and the input adds or replaces files (fuzz/folderInput.h: "@NAME" lines, each
// followed by its file's bytes). A run must end, its failures told as events, never a crash; it
// writes page files (".vga") into the set folder only, and every other file in the
// installation root is left as it was.
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "Orin/SetPages/generation/OrinRuzAda.h"
#include "fuzz/folderInput.h"
#include "fuzz/fuzzCheck.h"

namespace {

namespace fs = std::filesystem;

bool PageFile(const std::string& name) {
  if (name.size() < 4)
    return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".vga";
}

// Where a page file was written: in the set folder itself, not below it.
struct PageNames : suite::display::OrinRuzAdaEvents {
  explicit PageNames(fs::path set) : set(std::move(set)) {}
  void SetName(const std::string& name) override {
    if (name.starts_with("==>"))
      fuzz::Require(fs::path(name.substr(3)).lexically_normal().parent_path() == set.lexically_normal(), "a page file is written in the set folder");
  }
  fs::path set;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path root = fuzz::ProcessFolder() / "root";
  // The test set is copied once; after each input only what the input and the run changed is
  // put back.
  static const fuzz::KeptFolder testSet = [] {
    const fs::path golden = fs::path(CORVANE_SOURCE_ROOT) / "Orin/SetPages/generation/test/golden/Config";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root);
    fs::copy(golden, root / "Config", fs::copy_options::recursive, ec);
    fuzz::Require(!ec, "the test set is copied");
    return fuzz::KeptFolder(root);
  }();
  const fs::path set = root / "Config" / "TINY";
  const auto before =
      testSet.ListingAfter(fuzz::WriteFolderInput(std::string_view(reinterpret_cast<const char*>(data), size), set));
  suite::display::OrinRuzAda generator;
  PageNames pages(set);
  generator.Advise(&pages);
  fuzz::Require(generator.DoRuzAda("TINY", root.string()) == suite::display::S_OK, "a run of a plain set name starts");
  auto after = fuzz::Listing(root);
  testSet.Restore(after);
  for (auto it = after.begin(); it != after.end();) {
    const fs::path name(it->first);
    if (name.parent_path() == "Config/TINY" && PageFile(name.filename().string()) && !before.contains(it->first))
      it = after.erase(it);  // a new page file
    else
      ++it;
  }
  for (const auto& [name, bytes] : before) {
    if (fs::path(name).parent_path() == "Config/TINY" && PageFile(fs::path(name).filename().string()))
      after.erase(name);  // a page file of the input, which a run may write again
  }
  auto kept = before;
  std::erase_if(kept, [](const auto& e) {
    return fs::path(e.first).parent_path() == "Config/TINY" && PageFile(fs::path(e.first).filename().string());
  });
  fuzz::Require(after == kept, "a run writes page files in the set folder and changes nothing else");
  return 0;
}
