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
#include <vector>

#include "RouterControl/drivers/serial/controlChannelLib.h"
#include "cli/outputFile.h"
#include "cli/program.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace {

namespace fs = std::filesystem;
using rc::setbuilder::SetWriter;

constexpr const char* kUsage =
    "usage: cardimage DESCRIPTION FOLDER\n"
    "Writes each card-image item of the set description as FOLDER/LIST.sfa (its attribute\n"
    "record) and FOLDER/LIST.bin (its bytes).\n";

}  // namespace

int main(int argc, char** argv) {
  const cli::Program program("cardimage", kUsage);
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code))
    return code;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-')
      return program.usageError(std::string("unknown option ") + argv[i]);
  if (argc != 3)
    return program.usageError("a set description and a folder are needed");
  std::error_code ec;
  if (fs::is_directory(argv[1], ec))
    return program.fail(std::string(argv[1]) + ": is a folder, not a set description");
  std::ifstream in(argv[1]);
  if (!in)
    return program.fail(std::string("cannot read ") + argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto set = rc::setbuilder::SetDescription::Parse(text.str(), &error);
  if (!set)
    return program.fail(std::string(argv[1]) + ": " + error);
  if (set->cardImages.empty())
    return program.fail(std::string(argv[1]) + ": describes no card image");
  std::vector<std::vector<std::uint8_t>> images;
  for (const auto& c : set->cardImages) {
    images.push_back(SetWriter::CardImageBytes(c));
    rc::AttributeRecord record;
    if (!rc::getImageAttributes(images.back().data(), images.back().size(), &record) || record.size != c.bytes ||
        std::strncmp(record.type, c.type.c_str(), sizeof record.type) != 0) {
      return program.fail("the image of \"" + c.list + "\" is not one a card takes");
    }
  }
  const fs::path folder(argv[2]);
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto* bytes = reinterpret_cast<const char*>(images[i].data());
    const std::size_t size = images[i].size();
    const std::string& list = set->cardImages[i].list;
    if (!cli::replaceFile(folder / (list + ".sfa"), std::string_view(bytes, SetWriter::kCardRecordBytes), &error) ||
        !cli::replaceFile(folder / (list + ".bin"),
                          std::string_view(bytes + SetWriter::kCardRecordBytes, size - SetWriter::kCardRecordBytes),
                          &error)) {
      return program.fail(error);
    }
    std::printf("%s: %s.sfa, %s.bin (%zu bytes)\n", argv[2], list.c_str(), list.c_str(),
                size - SetWriter::kCardRecordBytes);
  }
  return 0;
}
