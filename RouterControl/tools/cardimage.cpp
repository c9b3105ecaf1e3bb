// cardimage: writes the serial-processor card programs of a set description as the
// file pairs a board's boot disk holds: LIST.sfa the 100-byte attribute record, LIST.bin
// the program's bytes. Each program is checked as the board's control channel checks
// it before anything is written.
//
//   cardimage DESCRIPTION FOLDER

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "RouterControl/drivers/serial/controlChannelLib.h"
#include "RouterControl/tools/setbuilder/setDescription.h"
#include "RouterControl/tools/setbuilder/setWriter.h"

namespace {

namespace fs = std::filesystem;
using rc::setbuilder::SetWriter;

constexpr const char* kUsage =
    "usage: cardimage DESCRIPTION FOLDER\n"
    "Writes each card-image item of the set description as FOLDER/LIST.sfa (its attribute\n"
    "record) and FOLDER/LIST.bin (its bytes).\n";

// Writes `bytes` to `path` through a temporary name in the same folder.
bool WriteFile(const fs::path& path, const std::uint8_t* bytes, std::size_t count) {
  const fs::path temp = path.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    if (!out.flush()) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) fs::remove(temp, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("cardimage 1");
    return 0;
  }
  if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cardimage: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto set = rc::setbuilder::SetDescription::Parse(text.str(), &error);
  if (!set) {
    std::fprintf(stderr, "cardimage: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::vector<std::vector<std::uint8_t>> images;
  for (const auto& c : set->cardImages) {
    images.push_back(SetWriter::CardImageBytes(c));
    rc::AttributeRecord record;
    if (!rc::getImageAttributes(images.back().data(), images.back().size(), &record) ||
        record.size != c.bytes || std::strncmp(record.type, c.type.c_str(), sizeof record.type) != 0) {
      std::fprintf(stderr, "cardimage: the image of \"%s\" is not one a card takes\n", c.list.c_str());
      return 1;
    }
  }
  const fs::path folder(argv[2]);
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto& bytes = images[i];
    const std::string& list = set->cardImages[i].list;
    if (!WriteFile(folder / (list + ".sfa"), bytes.data(), SetWriter::kCardRecordBytes) ||
        !WriteFile(folder / (list + ".bin"), bytes.data() + SetWriter::kCardRecordBytes,
                   bytes.size() - SetWriter::kCardRecordBytes)) {
      std::fprintf(stderr, "cardimage: cannot write %s in %s\n", list.c_str(), argv[2]);
      return 1;
    }
    std::printf("%s: %s.sfa, %s.bin (%zu bytes)\n", argv[2], list.c_str(), list.c_str(),
                bytes.size() - SetWriter::kCardRecordBytes);
  }
  return 0;
}
