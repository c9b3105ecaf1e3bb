#include "suite/programs/LinkProbe/Mapping.h"

namespace linkprobe {

std::vector<MappingInput> LoadInputList(LinkProbeServers& servers, std::int16_t level) {
  std::vector<MappingInput> list;
  const std::int16_t count = servers.NumInputs();
  for (std::int16_t i = 0; i < count; ++i) {
    const std::int16_t physical = servers.InputPhysicalNumber(i, level);
    if (physical == -1 || servers.IsIndirect(i, level) || servers.IsGroup(i, level))
      continue;  // not on this level, or no input of its own
    std::string name = servers.InputName(i);
    if (name.find("__") != std::string::npos)
      break;  // the list holds only the inputs before it
    list.push_back({std::move(name), i, physical});
  }
  return list;
}

SearchEnd FindOutputsUsingInput(LinkProbeServers& servers, std::uint16_t input, const std::function<bool(int)>& step,
                                const std::function<void(const ServerError&)>& report, std::vector<MappingRow>& rows) {
  try {
    const std::int16_t outputs = servers.NumOutputs();
    const std::int16_t levels = servers.LevelCount();
    for (std::int16_t o = 0; o < outputs; ++o) {
      if (step(o))
        return SearchEnd::Cancelled;
      for (std::int16_t l = 0; l < levels; ++l) {
        if (servers.GetStatus(static_cast<std::uint16_t>(o), static_cast<std::uint16_t>(l)).first != input)
          continue;
        const std::int16_t physical = servers.OutputPhysicalNumber(o, l);
        if (physical == -1)
          continue;
        std::string name = servers.OutputName(o);
        if (name.find("__") != std::string::npos)
          continue;  // never listed
        rows.push_back({servers.SwitcherName(l), servers.LevelName(l), std::move(name), physical});
      }
    }
  } catch (const ServerError& e) {
    report(e);
    return SearchEnd::Failed;
  }
  return SearchEnd::Done;
}

}  // namespace linkprobe
