// Tie-line paths over a set whose groups, tie-line names and path inputs come from the input:
// the path manager builds its tables from them, then takes and routed outputs from the input go
// through path allocation, freeing and resetting, and statuses from the input (with their path
// and unconfirmed bits) through the rebuild of the tables, the update from a reported status,
// the confirmation walk, the up-link and the search for a real destination. Every output set
// keeps its width and its count of outputs, and every walk ends (a walk that did not would
// never return).
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/resolvers/tieLineResolver.h"
#include "RouterControl/routing/status/status.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"
#include "fuzz/fuzzBoard.h"

namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  bool More() const { return at < size; }
  unsigned Next(unsigned bound) { return bound == 0 ? 0 : (at < size ? data[at++] : 0) % bound; }
};

const std::string& BaseText() {
  static const std::string text = [] {
    std::ifstream in(std::filesystem::path(CORVANE_SOURCE_ROOT) / "examples/two-router/facility.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return text;
}

constexpr unsigned kLevels[] = {0, 1, 2, 3, 6};

// Every record's output set has its width, and its count is the number of outputs in it.
void CheckTables(const rc::PathManager& manager) {
  for (std::uint16_t g = 0; g < manager.GroupCount(); ++g) {
    for (std::uint16_t t = 0;; ++t) {
      const auto* r = manager.Record(g, t);
      if (r == nullptr)
        break;
      fuzz::Require(r->outputs.size() == manager.SetWords(), "an output set keeps its width");
      int bits = 0;
      for (std::uint32_t w : r->outputs) bits += std::popcount(w);
      fuzz::Require(bits == r->outputCount, "a tie line counts the outputs in its set");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& board = fuzz::Board();
  Reader in{data, size};
  std::string text = BaseText();
  char line[256];
  const unsigned groups = 1 + in.Next(6);
  unsigned nextInput = 16, nextOutput = 16;
  std::string tielines;
  for (unsigned g = 0; g < groups; ++g) {
    const unsigned count = 1 + in.Next(3), from = kLevels[in.Next(5)], to = kLevels[in.Next(5)];
    const unsigned physIn = in.Next(16), physOut = in.Next(16);
    const unsigned nameGroup = in.Next(4) == 0 ? in.Next(100) : g;
    for (unsigned t = 0; t < count; ++t) {
      const unsigned nameTie = in.Next(4) == 0 ? in.Next(100) : t;
      std::snprintf(line, sizeof line, "input name=__G%02u_%u L%u=%ug\noutput name=__G%02u_%u L%u=%u\n", nameGroup,
                    nameTie, to, (physIn + t) % 16, nameGroup, nameTie, from, (physOut + t) % 16);
      text += line;
    }
    const unsigned logicalIn = in.Next(4) == 0 ? in.Next(64) : nextInput;
    const unsigned logicalOut = in.Next(4) == 0 ? in.Next(64) : nextOutput;
    std::snprintf(line, sizeof line,
                  "tieline count=%u physical-input=%u logical-input=%u physical-output=%u logical-output=%u from=%u "
                  "to=%u\n",
                  count, physIn, logicalIn, physOut, logicalOut, from, to);
    tielines += line;
    nextInput += count, nextOutput += count;
  }
  const unsigned pathInputs = in.Next(4);
  for (unsigned p = 0; p < pathInputs; ++p) {
    std::string entry = "input name=PATH" + std::to_string(p);
    for (unsigned level : kLevels) {
      const unsigned kind = in.Next(3);
      entry += " L" + std::to_string(level) + "=" + std::to_string(kind == 0 ? in.Next(8) : in.Next(16)) +
               (kind == 0 ? "G" : "");
    }
    text += entry + "\n";
  }
  text += tielines;

  std::string error;
  auto set = rc::setbuilder::SetDescription::Parse(text, &error);
  if (!set)
    return 0;
  fuzz::WriteFile(board / "ata0" / "CONFIG.DAT", rc::setbuilder::SetWriter::Write(*set));
  rc::BoardConfig::Reset();
  if (rc::BoardConfig::Instance().Restore(rc::configName(), true) != rc::BoardConfig::RESTORED)
    return 0;
  rc::StatusFactory::Forget();
  rc::Status* status = rc::StatusFactory::GetStatus();
  if (status->Initialize() != 0)
    return 0;
  rc::PathManager::Forget();
  rc::TieLineResolver resolver;
  rc::PathManager& manager = *rc::PathManager::Instance();
  CheckTables(manager);

  const unsigned inputs = nextInput + pathInputs;
  while (in.More()) {
    const unsigned op = in.Next(8);
    const std::uint16_t level = static_cast<std::uint16_t>(kLevels[in.Next(5)]);
    const std::uint16_t output = static_cast<std::uint16_t>(in.Next(4) == 0 ? in.Next(0x10000) : in.Next(nextOutput));
    const std::uint16_t input = static_cast<std::uint16_t>(in.Next(inputs));
    if (op == 0) {
      rc::Status::PhysicalStatusStruct* entry = status->GetStatus(level, output % 16);
      if (entry != nullptr) {
        const unsigned bits = in.Next(4);
        entry->status = static_cast<std::uint16_t>(rc::Status::TAKE | ((bits & 1) != 0 ? rc::Status::PATH : 0) |
                                                   ((bits & 2) != 0 ? rc::Status::UNCONFIRM : 0));
        entry->logicalInput = input;
        entry->input = static_cast<std::int16_t>(input);
      }
    } else if (op == 1) {
      manager.PathFree(level, output);
    } else if (op == 2) {
      manager.ResetPath(level, output);
    } else if (op == 4) {
      rc::clearPathIO = static_cast<int>(in.Next(2));
      manager.UpdatePathIO();
    } else if (op == 5 || op == 6) {
      rc::RCData status;
      status.SetLevel(level), status.SetInput(input), status.SetOutput(output);
      if (op == 5) {
        manager.UpdatePathTable(status);
      } else {
        const int answer = manager.CheckConfirmStatus(status);
        fuzz::Require(answer == 0 || (status.GetStatus() & rc::Status::UNCONFIRM) != 0,
                      "an unreadable hop marks the path unconfirmed");
        manager.FindPathUpLink(status);
      }
    } else if (op == 7) {
      std::uint16_t dl = 0, dout = 0;
      manager.CheckPathForSafe(level, output, dl, dout);
    } else {
      rc::RCDataList* list = rc::RouterControlBase::GetDefaultList();
      const int takes = 1 + static_cast<int>(in.Next(3));
      list->listCount = in.Next(2) == 0 ? 198 - takes : 0;
      for (int i = 0; i < list->listCount; ++i) list->rcData[i].SetResponse(rc::E_INVALID);
      for (int i = 0; i < takes; ++i) {
        rc::RCData& e = list->rcData[list->listCount++];
        e = rc::RCData{};
        e.SetLevel(static_cast<std::uint16_t>(kLevels[in.Next(5)]));
        e.SetInput(static_cast<std::uint16_t>(in.Next(inputs)));
        e.SetOutput(static_cast<std::uint16_t>(in.Next(nextOutput)));
      }
      rc::PathResolver::TranslateLogicalSwitchList(*list);
      resolver.GetMoreSwitches(*list);
      fuzz::Require(list->listCount <= rc::RCDataList::kMaxEntries, "a list keeps its capacity");
      (void)rc::RouterControlBase::GetSwitchListStore()->Return(&list);  // a refusal is counted by the store
    }
    CheckTables(manager);
  }
  rc::clearPathIO = 0;
  rc::PathManager::Forget();
  return 0;
}
