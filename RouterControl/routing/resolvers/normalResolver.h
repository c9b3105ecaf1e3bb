#pragma once
// The resolver that is always installed, first: the lock and protect rules, and the enforce and
// advise rules of the set's levels. On an enforce level an input feeds one output only: a take
// of it elsewhere is followed by the safe input on its old output. On an advise level such a
// take is refused with E_NO_CONNECTION and the old output in the input field.

#include <cstdint>
#include <vector>

#include "RouterControl/routing/resolvers/pathResolver.h"

namespace rc {

class LogicalStatus;
class SwitcherDescriptionImage;
class SwitcherInputImage;
class SwitcherOutputImage;

class NormalResolver : public PathResolver {
 public:
  NormalResolver();

  // The lock and protect reservation, then enforce and advise; 0.
  int GetMoreSwitches(RouterSwitchList& list) override;
  // The lock and protect reservation of a physical list, with events 12 and 13; 0.
  int ResolvePhysicalSwitches(RouterSwitchList& list) override;
  void Show() override;

  void CheckEnforceAdvise(RCDataList& list);
  bool CheckEnforce(RCDataList& list, RCData& entry);
  bool CheckAdvise(RCDataList& list, RCData& entry);
  // The first logical output that carries `input` on `level`; 0 with it in `output`, else -1.
  [[nodiscard]] int FindOldOutput(std::uint16_t level, std::uint16_t input, std::uint16_t& output);

  std::uint16_t SafeInput() const { return safeInput; }

 private:
  // Visits the status of every logical output of `level` in ascending order until `visit`
  // answers true.
  template <typename Visit>
  void ForEachOutput(std::uint16_t level, Visit visit);
  // A level of this board is answered by the status table's carrier index. Another board's is
  // read from the legacy status: while one list is checked the status does not change under
  // it, so the first output of each input on such a level is read once for the whole list. An entry holds only when its stamp
  // is the list's generation, so a new list costs no clearing of the set's inputs.
  struct FirstOutputs {
    std::uint16_t level = 0xFFFF;
    std::vector<std::uint16_t> first;  // by input
    std::vector<std::uint32_t> stamp;  // by input: the generation that wrote `first`
  };
  bool listScope = false;
  std::vector<FirstOutputs> firstOutputs;
  std::size_t levelsRead = 0;
  std::uint32_t generation = 0;

  SwitcherDescriptionImage* description = nullptr;
  SwitcherInputImage* inputs = nullptr;
  SwitcherOutputImage* outputs = nullptr;
  std::uint16_t safeInput = 0;
  LogicalStatus* logicalStatus = nullptr;
  std::uint16_t logicalOutputs = 0;
  std::uint16_t boardNumber = 0;
};

}  // namespace rc
