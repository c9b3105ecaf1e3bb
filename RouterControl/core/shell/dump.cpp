#include "RouterControl/core/shell/dump.h"

#include <cstdint>

#include "RouterControl/core/shell/boardFile.h"

namespace rc {

namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kLine = 16;

void dumpLine(std::FILE* to, unsigned long offset, const std::uint8_t* bytes, std::size_t count) {
  std::fprintf(to, "\n%3lx: ", offset);
  for (std::size_t i = 0; i < count; ++i) {
    std::fprintf(to, "%02x ", bytes[i]);
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::fprintf(to, "%c", bytes[i] >= 0x20 && bytes[i] <= 0x7F ? bytes[i] : ' ');
  }
}

}  // namespace

int dump(const char* input, const char* output, const MaintenanceConsole& console) {
  std::string asked, askedOut;
  if (!input || !*input) {
    std::fprintf(console.out, "\nDump what file?  :");
    std::fflush(console.out);
    if (!console.ask(asked) || asked.empty()) {
      return 0;
    }
    input = asked.c_str();
    std::fprintf(console.out, "\nTo file?  :");
    std::fflush(console.out);
    output = console.ask(askedOut) && !askedOut.empty() ? askedOut.c_str() : nullptr;
  }
  std::FILE* in = openInputFile(input, console.out);
  if (!in) {
    return -1;
  }
  std::FILE* to = console.out;
  if (output && *output) {
    to = openOutputFile(output, console.out);
    if (!to) {
      std::fclose(in);
      return -1;
    }
  }
  std::uint8_t block[kBlock];
  unsigned long offset = 0;
  for (std::size_t got; (got = std::fread(block, 1, kBlock, in)) > 0;) {
    for (std::size_t i = 0; i < got; i += kLine) {
      dumpLine(to, offset + i, block + i, std::min(kLine, got - i));
    }
    offset += got;
  }
  std::fprintf(to, "\n");
  std::fclose(in);
  if (to != console.out && !closeOutputFile(to, output, console.out)) {
    return -1;
  }
  return 0;
}

}  // namespace rc
