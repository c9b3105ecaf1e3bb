#pragma once
// The master-control tables of the compiled set: an input set and a level set opened by
// name per instance, and the system table, the control-panel defaults, the control
// description (one record per channel) and the system delegation table per class. Names
// go out without their surrounding blanks.

#include "Orin/crvtabs32/sets/VantorInputSet.h"
#include "Orin/crvtabs32/sets/VantorLevelSet.h"
#include "Orin/crvtabs32/tables/VantorControlPanelDefaultTable.h"
#include "Orin/crvtabs32/tables/VantorMasterControlDescription.h"
#include "Orin/crvtabs32/tables/VantorSystemDelegationTable.h"
#include "Orin/crvtabs32/tables/VantorSystemTable.h"
#include "suite/schema/tables.capnp.h"
#include "suite/servers/SetupServer/TableComponent.h"
#include "suite/servers/SetupServer/tables/SetComponent.h"

namespace suite::setup {

class VantorInputSetComponent final : public SetComponent<schema::IVantorInputSet, crvtabs::VantorInputSet> {
 public:
  using SetComponent::SetComponent;
  kj::Promise<void> openSet(OpenSetContext context) override;
  kj::Promise<void> getNumCategories(GetNumCategoriesContext context) override;
  kj::Promise<void> getNumEntries(GetNumEntriesContext context) override;
  kj::Promise<void> getTotalEntries(GetTotalEntriesContext context) override;
  kj::Promise<void> getCategoryName(GetCategoryNameContext context) override;
  kj::Promise<void> getCategoryIndex(GetCategoryIndexContext context) override;
  kj::Promise<void> getIndex(GetIndexContext context) override;
  kj::Promise<void> getAlias(GetAliasContext context) override;
  kj::Promise<void> isInternal(IsInternalContext context) override;
  kj::Promise<void> getInputNumber(GetInputNumberContext context) override;
  kj::Promise<void> getSelection(GetSelectionContext context) override;
};

class VantorSystemTableComponent final : public TableComponent<schema::IVantorSystemTable, crvtabs::VantorSystemTable> {
 public:
  using TableComponent::TableComponent;
  kj::Promise<void> getSystemNumber(GetSystemNumberContext context) override;
  kj::Promise<void> getVideoInputTable(GetVideoInputTableContext context) override;
  kj::Promise<void> getAudioInputTable(GetAudioInputTableContext context) override;
  kj::Promise<void> getMcsMachineControlTable(GetMcsMachineControlTableContext context) override;
  kj::Promise<void> getInputSetName(GetInputSetNameContext context) override;
  kj::Promise<void> getOutputSetName(GetOutputSetNameContext context) override;
  kj::Promise<void> getLevelSetName(GetLevelSetNameContext context) override;
  kj::Promise<void> getNumSystems(GetNumSystemsContext context) override;
};

class VantorLevelSetComponent final : public SetComponent<schema::IVantorLevelSet, crvtabs::VantorLevelSet> {
 public:
  using SetComponent::SetComponent;
  kj::Promise<void> openSet(OpenSetContext context) override;
  kj::Promise<void> getExternalLogicalLevel(GetExternalLogicalLevelContext context) override;
  kj::Promise<void> getInternalLogicalLevel(GetInternalLogicalLevelContext context) override;
  kj::Promise<void> getNumLevels(GetNumLevelsContext context) override;
};

class VantorPanelDefaultComponent final
    : public TableComponent<schema::IVantorCPDTable, crvtabs::VantorControlPanelDefaultTable> {
 public:
  using TableComponent::TableComponent;
  kj::Promise<void> getLogicalBoardNumber(GetLogicalBoardNumberContext context) override;
  kj::Promise<void> getSystemNumber(GetSystemNumberContext context) override;
  kj::Promise<void> getButtonFunction(GetButtonFunctionContext context) override;
  kj::Promise<void> getNumDefaults(GetNumDefaultsContext context) override;
};

class VantorControlDescriptionComponent final
    : public TableComponent<schema::IVantorControlDescription, crvtabs::VantorMasterControlDescription> {
 public:
  using TableComponent::TableComponent;
  kj::Promise<void> numChannels(NumChannelsContext context) override;
  kj::Promise<void> getName(GetNameContext context) override;
  kj::Promise<void> getVideo(GetVideoContext context) override;
  kj::Promise<void> getAudio12(GetAudio12Context context) override;
  kj::Promise<void> getAudio34(GetAudio34Context context) override;
  kj::Promise<void> getAudio56(GetAudio56Context context) override;
  kj::Promise<void> getflipOrAutoCancel(GetflipOrAutoCancelContext context) override;
  kj::Promise<void> getdurCut(GetdurCutContext context) override;
  kj::Promise<void> getdurFast(GetdurFastContext context) override;
  kj::Promise<void> getdurMed(GetdurMedContext context) override;
  kj::Promise<void> getdurSlow(GetdurSlowContext context) override;
  kj::Promise<void> getdurSilent(GetdurSilentContext context) override;
  kj::Promise<void> getshadowModes(GetshadowModesContext context) override;
  kj::Promise<void> getAsFlag(GetAsFlagContext context) override;
  kj::Promise<void> getiso1MulAdd(Getiso1MulAddContext context) override;
  kj::Promise<void> getiso2MulAdd(Getiso2MulAddContext context) override;
  kj::Promise<void> getiso3MulAdd(Getiso3MulAddContext context) override;
  kj::Promise<void> getiso4MulAdd(Getiso4MulAddContext context) override;
  kj::Promise<void> getreadyOnPst(GetreadyOnPstContext context) override;
  kj::Promise<void> getsameBkgdTbl(GetsameBkgdTblContext context) override;
};

class VantorDelegationComponent final
    : public TableComponent<schema::IVantorSysDelgTable, crvtabs::VantorSystemDelegationTable> {
 public:
  using TableComponent::TableComponent;
  kj::Promise<void> getNumEntries(GetNumEntriesContext context) override;
  kj::Promise<void> getcpLBN(GetcpLBNContext context) override;
  kj::Promise<void> getmcsIndex(GetmcsIndexContext context) override;
};

}  // namespace suite::setup
