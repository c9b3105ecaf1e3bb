// Names and locations as a file gate client gives them: through the name check, the
// location's folders and the opening, creation and deletion beneath a root that holds links
// leading out of it. Nothing outside the root is ever opened, created or deleted.
//
// Input: the location (two bytes, little-endian), the name's length (one byte), the name.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzzCheck.h"
#include "suite/servers/FileGateServer/GatePath.h"

namespace {
namespace fs = std::filesystem;

struct Lab {
  fs::path root, outside;
  Lab() {
    const auto top = fuzz::ProcessFolder() / "gate";
    fs::remove_all(top);
    root = top / "root";
    outside = top / "outside";
    fs::create_directories(root / "AppData" / "active");
    fs::create_directories(outside);
    std::ofstream(outside / "KEEP") << "k";
    fs::create_directory_symlink(outside, root / "AppData" / "config");
    fs::create_directory_symlink("../../../outside", root / "AppData" / "active" / "up");
    fs::create_symlink(outside / "KEEP", root / "AppData" / "active" / "LOG.TXT");
    fs::create_symlink("/etc/passwd", root / "AppData" / "PASSWD");
  }
  // Only KEEP stands outside, unchanged.
  bool untouched() const {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(outside)) n += e.path().filename() == "KEEP" ? 1 : 100;
    std::ifstream in(outside / "KEEP");
    std::string text;
    in >> text;
    return n == 1 && text == "k";
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::filegate;
  static Lab lab;
  if (size < 3)
    return 0;
  const std::uint16_t location = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  if (CheckName("filename", "filenamelen", true, data[2], text))
    return 0;
  const auto name = NormalizeString(text.substr(0, text.find('\0')));
  auto folders = LocationFolders(location);
  if (!name || !folders)
    return 0;
  Beneath b(lab.root);
  auto folder = b.MakeFolders(*folders);
  if (folder && (location & kActiveSetBit))
    folder = b.MakeFolders({"SET"}, *folder);
  if (folder) {
    const auto found = b.Resolve(*folder, *name);
    const auto file = Beneath::Join(*folder, found);
    int fd = b.Open(file, O_RDWR | O_CREAT, 0666);
    if (fd >= 0) {
      // What was opened lies beneath the root.
      const auto where = fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();
      fuzz::Require(where.rfind(fs::canonical(lab.root).string() + "/", 0) == 0, "a file beneath the root");
      ::write(fd, "x", 1);
      ::close(fd);
      b.Unlink(*folder, found);
    }
  }
  fuzz::Require(lab.untouched(), "nothing outside the root is opened, created or deleted");
  return 0;
}
