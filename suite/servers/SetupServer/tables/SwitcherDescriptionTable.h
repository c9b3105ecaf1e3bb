#pragma once
// "Corvane Switcher Description Table": the switcher description list, one record per
// logical level of every switcher, through ISwitcherDescription and ISwitcherDescription2.

#include "Orin/crvtabs32/tables/SwitcherDescription.h"
#include "suite/schema/tables.capnp.h"
#include "suite/servers/SetupServer/TableComponent.h"

namespace suite::setup {

class SwitcherDescriptionTable final
    : public TableComponent<schema::SwitcherDescriptionTable, crvtabs::SwitcherDescription> {
 public:
  using TableComponent::TableComponent;

  kj::Promise<void> getTotalLevels(GetTotalLevelsContext context) override;
  kj::Promise<void> getNumLevels(GetNumLevelsContext context) override;
  kj::Promise<void> getLogLevel(GetLogLevelContext context) override;
  kj::Promise<void> getLevelName(GetLevelNameContext context) override;
  kj::Promise<void> getSwitcherName(GetSwitcherNameContext context) override;
  kj::Promise<void> getNumInputs(GetNumInputsContext context) override;
  kj::Promise<void> getNumOutputs(GetNumOutputsContext context) override;
  kj::Promise<void> getBoardNum(GetBoardNumContext context) override;

  kj::Promise<void> getVerticalInterval(GetVerticalIntervalContext context) override;
  kj::Promise<void> getReverseAudio(GetReverseAudioContext context) override;
  kj::Promise<void> getMachineControl(GetMachineControlContext context) override;
  kj::Promise<void> getPhysicalLevel(GetPhysicalLevelContext context) override;
  kj::Promise<void> getFollowLevel(GetFollowLevelContext context) override;
  kj::Promise<void> getDriver(GetDriverContext context) override;
  kj::Promise<void> getThreeStage(GetThreeStageContext context) override;
  kj::Promise<void> getThreeStageIn(GetThreeStageInContext context) override;
  kj::Promise<void> getThreeStageOut(GetThreeStageOutContext context) override;
  kj::Promise<void> getQL700OffTime(GetQL700OffTimeContext context) override;
  kj::Promise<void> getOption(GetOptionContext context) override;
  kj::Promise<void> getAudioMode(GetAudioModeContext context) override;
};

}  // namespace suite::setup
