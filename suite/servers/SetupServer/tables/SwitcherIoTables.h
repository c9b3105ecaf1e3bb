#pragma once
// "Corvane Switcher Input Table" (ISwitcherInput) and "Corvane Switcher Output Table"
// (ISwitcherOutput, ISwitcherOutput2): the logical inputs and outputs of the compiled set,
// their physical numbers per logical level and the tie-line groups among them.

#include "Orin/crvtabs32/tables/SwitcherInput.h"
#include "Orin/crvtabs32/tables/SwitcherOutput.h"
#include "suite/schema/tables.capnp.h"
#include "suite/servers/SetupServer/TableComponent.h"

namespace suite::setup {

class SwitcherInputTable final : public TableComponent<schema::ISwitcherInput, crvtabs::SwitcherInput> {
 public:
  using TableComponent::TableComponent;

  kj::Promise<void> getLogicalInput(GetLogicalInputContext context) override;
  kj::Promise<void> getInputName(GetInputNameContext context) override;
  kj::Promise<void> getPhysicalNumber(GetPhysicalNumberContext context) override;
  kj::Promise<void> getNumInputs(GetNumInputsContext context) override;
  kj::Promise<void> isPrimary(IsPrimaryContext context) override;
  kj::Promise<void> isIndirect(IsIndirectContext context) override;
  kj::Promise<void> isGroup(IsGroupContext context) override;
  kj::Promise<void> getTieLines(GetTieLinesContext context) override;
};

class SwitcherOutputTable final : public TableComponent<schema::SwitcherOutputTable, crvtabs::SwitcherOutput> {
 public:
  using TableComponent::TableComponent;

  kj::Promise<void> getLogicalOutput(GetLogicalOutputContext context) override;
  kj::Promise<void> getPasswordLevelByName(GetPasswordLevelByNameContext context) override;
  kj::Promise<void> getPasswordLevel(GetPasswordLevelContext context) override;
  kj::Promise<void> getOutputName(GetOutputNameContext context) override;
  kj::Promise<void> getPhysicalNumber(GetPhysicalNumberContext context) override;
  kj::Promise<void> getNumOutputs(GetNumOutputsContext context) override;
  kj::Promise<void> getTieLines(GetTieLinesContext context) override;
  kj::Promise<void> getSecurityBoard(GetSecurityBoardContext context) override;
  kj::Promise<void> getSecurityBoardType(GetSecurityBoardTypeContext context) override;
};

}  // namespace suite::setup
