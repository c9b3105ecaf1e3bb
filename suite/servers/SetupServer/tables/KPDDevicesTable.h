#pragma once
// "Corvane KPD Devices Table": the control-panel devices of the compiled set, the sets they
// use and a name for every panel number the control network uses (panels, party lines,
// master-control channels). The panel list is kept per class over each composite file;
// every instance holds its own use of its file.

#include <string>
#include <vector>

#include "Orin/crvtabs32/tables/KPDDevices.h"
#include "suite/schema/tables.capnp.h"
#include "suite/servers/SetupServer/TableComponent.h"

namespace suite::setup {

// The panel list and the master-control channel names, read once over one file.
struct PanelDevices {
  explicit PanelDevices(crvtabs::CompositeFile& file);
  // The name of any panel number: the panel's own, "SCP n", a party line "PLa-b", a
  // master-control channel's, or the number in hexadecimal.
  std::string PanelName(std::uint16_t number) const;
  // Whether the index-th distinct input or output set can be opened.
  bool IOSetSupported(crvtabs::CPSetType type, int index) const;

  crvtabs::KPDDevices devices;
  std::vector<std::string> channels;
};

class KPDDevicesTable final : public TableComponent<schema::KPDDevicesTable, PanelDevices> {
 public:
  using TableComponent::TableComponent;

  kj::Promise<void> panelUsesSet(PanelUsesSetContext context) override;
  kj::Promise<void> countPanelsUsingSet(CountPanelsUsingSetContext context) override;
  kj::Promise<void> getPanelsUsingSet(GetPanelsUsingSetContext context) override;
  kj::Promise<void> getCategoryLength(GetCategoryLengthContext context) override;
  kj::Promise<void> getMnemonicLength(GetMnemonicLengthContext context) override;
  kj::Promise<void> getNumCategories(GetNumCategoriesContext context) override;
  kj::Promise<void> getLevelLength(GetLevelLengthContext context) override;
  kj::Promise<void> getSetCount(GetSetCountContext context) override;
  kj::Promise<void> getSetName(GetSetNameContext context) override;
  kj::Promise<void> getInputSetCount(GetInputSetCountContext context) override;
  kj::Promise<void> getInputSetName(GetInputSetNameContext context) override;
  kj::Promise<void> getOutputSetCount(GetOutputSetCountContext context) override;
  kj::Promise<void> getOutputSetName(GetOutputSetNameContext context) override;
  kj::Promise<void> getLevelSetCount(GetLevelSetCountContext context) override;
  kj::Promise<void> getLevelSetName(GetLevelSetNameContext context) override;
  kj::Promise<void> getPanelName(GetPanelNameContext context) override;
  kj::Promise<void> getPanelInputSetName(GetPanelInputSetNameContext context) override;
  kj::Promise<void> getPanelOutputSetName(GetPanelOutputSetNameContext context) override;
  kj::Promise<void> getPanelLevelSetName(GetPanelLevelSetNameContext context) override;
  kj::Promise<void> isInputSetSupported(IsInputSetSupportedContext context) override;
  kj::Promise<void> isOutputSetSupported(IsOutputSetSupportedContext context) override;
  kj::Promise<void> isLevelSetSupported(IsLevelSetSupportedContext context) override;
  kj::Promise<void> getNumPanels(GetNumPanelsContext context) override;
  kj::Promise<void> getPanelID(GetPanelIDContext context) override;
  kj::Promise<void> getPanelModel(GetPanelModelContext context) override;
  kj::Promise<void> getPanelModelName(GetPanelModelNameContext context) override;
  kj::Promise<void> getPanelInCatName(GetPanelInCatNameContext context) override;
  kj::Promise<void> getPanelOutCatName(GetPanelOutCatNameContext context) override;
  kj::Promise<void> getBoardNum(GetBoardNumContext context) override;

  kj::Promise<void> getPasswordLevel(GetPasswordLevelContext context) override;
  kj::Promise<void> getPort(GetPortContext context) override;
  kj::Promise<void> getAddress(GetAddressContext context) override;
  kj::Promise<void> getPanelOverrideSetName(GetPanelOverrideSetNameContext context) override;
  kj::Promise<void> getPanelSequenceSetName(GetPanelSequenceSetNameContext context) override;
  kj::Promise<void> getExpansionModel(GetExpansionModelContext context) override;
};

}  // namespace suite::setup
