// A soft panel's files from any bytes: the first byte chooses SETS.DAT or a memory file (and
// the memory's level count), the rest is the file. A sets file read back gives a choice that
// writes and reads back the same; a memory is read only when it fits, and what fits writes
// back to the same text's presets.
#include <cstdint>
#include <string_view>

#include "fuzz/fuzzCheck.h"
#include "suite/programs/panels/core/PanelFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  using namespace suite::panels;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 0x80) {
    SetsChoice c;
    ReadSetsFile(text, c);
    if (const auto written = WriteSetsFile(c)) {
      SetsChoice again;
      ReadSetsFile(*written, again);
      // Names are read whole up to their closing quote; a name with a line end cannot be written back whole.
      if (c.inputName.find_first_of("\r\n") == std::string::npos &&
          c.outputName.find_first_of("\r\n") == std::string::npos &&
          c.levelName.find_first_of("\r\n") == std::string::npos)
        fuzz::Require(again == c, "a written choice reads back the same");
    }
    return 0;
  }
  const int levels = data[0] & 0x07;
  const auto memory = ReadMemoryFile(text, levels, 64);
  if (!memory)
    return 0;
  for (const auto& p : memory->presets) {
    fuzz::Require(static_cast<int>(p.sources.size()) == levels, "a source per level");
    for (const auto s : p.sources) fuzz::Require(s >= -1 && s < 64, "sources within the inputs");
  }
  const auto back = ReadMemoryFile(WriteMemoryFile(memory->name, memory->presets), levels, 64);
  fuzz::Require(back && back->presets == memory->presets, "a memory that fits writes back the same");
  return 0;
}
