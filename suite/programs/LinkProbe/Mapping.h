#pragma once
// The input mapping search: the logical inputs a switcher level offers for the choice, and
// every logical output and level of the active set whose routed input is the chosen one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "suite/programs/LinkProbe/Servers.h"

namespace linkprobe {

struct MappingInput {
  std::string name;
  std::int16_t logical = 0, physical = 0;
};
// The inputs present on `level` that are neither indirect nor a group, in input order, up to
// the first whose name contains "__". Raises ServerError.
std::vector<MappingInput> LoadInputList(LinkProbeServers& servers, std::int16_t level);

struct MappingRow {
  std::string switcherName, levelName, outputName;
  std::int16_t physicalOutput = 0;
};
enum class SearchEnd { Done, Cancelled, Failed };
// Every output o and level l whose routed input is `input`, with a physical output there and
// a name without "__", appended to `rows`. `step(o)` is told each output before it is
// searched and gives true when the operator cancelled; `report` is told a failed call,
// which ends the search with the rows found so far.
SearchEnd FindOutputsUsingInput(LinkProbeServers& servers, std::uint16_t input, const std::function<bool(int)>& step,
                                const std::function<void(const ServerError&)>& report, std::vector<MappingRow>& rows);

}  // namespace linkprobe
