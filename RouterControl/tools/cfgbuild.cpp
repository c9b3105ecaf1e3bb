// cfgbuild: writes a control processor configuration file from a set description.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/outputFile.h"
#include "cli/program.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace {

namespace fs = std::filesystem;

const cli::Program program("cfgbuild",
                           "usage: cfgbuild [--compiled] DESCRIPTION OUTPUT\n"
                           "Writes the configuration file OUTPUT (a board's CONFIG.DAT) from the set description\n"
                           "DESCRIPTION (see formats/setbuilder/README.md). OUTPUT is replaced only when\n"
                           "the whole description is sound; each fault is reported with its line.\n"
                           "  --compiled  write the same lists as a compiled set for the PC (COMPLETE.CFG):\n"
                           "              the \"CNFG\" file header with the CRC of the lists first\n"
                           "Exit code: 0 written, 1 a fault in the description or the output, 2 usage.\n");

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code)) {
    return code;
  }
  bool compiled = false;
  if (argc > 1 && std::string_view(argv[1]) == "--compiled") {
    compiled = true;
    --argc;
    ++argv;
  }
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      return program.usageError(std::string("unknown option ") + argv[i]);
    }
  }
  if (argc != 3) {
    return program.usageError(argc < 3 ? "DESCRIPTION and OUTPUT are needed" : "too many arguments");
  }
  const fs::path description = argv[1], output = argv[2];
  std::error_code ec;
  if (fs::is_directory(description, ec)) {
    return program.fail(description.string() + ": is a folder, not a set description");
  }
  if (fs::exists(output, ec) && fs::equivalent(description, output, ec)) {
    return program.fail(output.string() + ": the output would replace the description");
  }
  std::ifstream in(description);
  if (!in) {
    return program.fail("cannot read " + description.string());
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto set = rc::setbuilder::SetDescription::ParseAndCheck(text.str(), &error);
  if (!set) {
    return program.fail(description.string() + ": " + error);
  }
  if (set->boards.empty()) {
    return program.fail(description.string() + ": describes no board");
  }
  const auto bytes = compiled ? formats::encodeContainer(rc::setbuilder::SetWriter::Lists(*set), true)
                              : rc::setbuilder::SetWriter::Write(*set);
  if (!cli::replaceFile(output, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
    return program.fail(error);
  }
  std::printf("%s: %zu bytes, %zu boards, %zu levels, %zu inputs, %zu outputs\n", argv[2], bytes.size(),
              set->boards.size(), set->levels.size(), set->inputs.size(), set->outputs.size());
  return 0;
}
