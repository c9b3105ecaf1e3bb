// Folder archives as a set download unpacks them: into a new folder, refused with an
// ArchiveError or unpacked, and nothing is ever written outside the target folder.
#include <cstdint>
#include <filesystem>
#include <span>

#include "fuzz/fuzzCheck.h"
#include "platform/sys/ArchiveError.h"
#include "platform/sys/FolderArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const auto work = fuzz::ProcessFolder() / "work";
  fs::remove_all(work);
  fs::create_directories(work / "inside");
  const auto archive = fuzz::ProcessFolder() / "set.zip";
  fuzz::WriteFile(archive, std::span(data, size));
  try {
    platform::sys::FolderArchive::unpack(archive, work / "inside" / "target");
  } catch (const platform::sys::ArchiveError&) {
  }
  // Only the target folder stands in work/inside, and nothing beside it in work/.
  std::size_t inWork = 0, inside = 0;
  for (const auto& entry : fs::directory_iterator(work)) inWork += entry.path().filename() == "inside" ? 1 : 100;
  for (const auto& entry : fs::directory_iterator(work / "inside")) inside += entry.path().filename() == "target" ? 1 : 100;
  fuzz::Require(inWork == 1 && inside <= 1, "nothing is written outside the target folder");
  return 0;
}
