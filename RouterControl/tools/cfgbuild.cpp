// cfgbuild: writes a control processor configuration file from a set description.
//
//   cfgbuild DESCRIPTION OUTPUT

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "RouterControl/tools/setbuilder/setDescription.h"
#include "RouterControl/tools/setbuilder/setWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cfgbuild DESCRIPTION OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cfgbuild: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto set = rc::setbuilder::SetDescription::Parse(text.str(), &error);
  if (!set) {
    std::fprintf(stderr, "cfgbuild: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const auto bytes = rc::setbuilder::SetWriter::Write(*set);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "cfgbuild: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s: %zu bytes, %zu boards, %zu levels, %zu inputs, %zu outputs\n", argv[2], bytes.size(),
              set->boards.size(), set->levels.size(), set->inputs.size(), set->outputs.size());
  return 0;
}
