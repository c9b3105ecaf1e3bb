#pragma once
// The files a soft panel keeps in its working folder, as text: SETS.DAT (the operator's
// input, output and level sets) and the full-function panel's memory files FullMem1.DAT to
// FullMem4.DAT (twelve direct-take presets under a name). Reading never throws: what
// cannot be read is reported in the result.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suite::panels {

// SETS.DAT: line 1 the three set numbers, line 2 the three set names, each line ended by
// CR LF, written values separated by commas (numbers bare, names in double quotes).
struct SetsChoice {
  std::int16_t input = -1, output = -1, level = -1;
  std::string inputName, outputName, levelName;
  friend bool operator==(const SetsChoice&, const SetsChoice&) = default;
};

// Reads the file's text into `choice`: a field that is missing or cannot be read (not a
// number, or outside 16 bits) leaves its value as it was.
void ReadSetsFile(std::string_view text, SetsChoice& choice);
// The file's text; nothing when a name holds a double quote, which the format cannot carry.
std::optional<std::string> WriteSetsFile(const SetsChoice& choice);

// One direct-take preset: its name (empty for an empty preset), the level set it was loaded
// under and the input to take on each switcher level (-1 none), indexed by switcher level.
struct Preset {
  std::string name;
  std::string levelSet;
  std::vector<std::int16_t> sources;
  friend bool operator==(const Preset&, const Preset&) = default;
};
inline constexpr int kPresetCount = 12;
using Presets = std::array<Preset, kPresetCount>;

// A memory file: the memory's name, then per preset its number line (" 1 "), name, level set
// and one line per switcher level (" 4\t", "-1\t"). It holds 1 + 12 x (3 + levels) lines.
std::string WriteMemoryFile(const std::string& name, const Presets& presets);

struct Memory {
  std::string name;
  Presets presets;
};
// Reads a memory file written for `levels` switcher levels and `inputs` switcher inputs.
// Nothing when it does not fit: another line count (a file of another set's level count),
// a number line out of place, or a source that is no number or lies outside -1..inputs-1.
std::optional<Memory> ReadMemoryFile(std::string_view text, int levels, int inputs);
// Only the name line of a memory file (what the memory list shows); nothing for an empty file.
std::optional<std::string> MemoryFileName(std::string_view text);

// The whole text of a file; nothing when it does not exist or cannot be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

// The file name of memory n (1..4) in the working folder.
std::string MemoryFileNameOf(int memory);

}  // namespace suite::panels
