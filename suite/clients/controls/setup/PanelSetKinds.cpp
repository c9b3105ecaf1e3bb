#include "suite/clients/controls/setup/PanelSetKinds.h"

namespace suite::controls {

template class PanelSetCtl<InputSetKind>;
template class PanelSetCtl<OutputSetKind>;
template class PanelSetCtl<LevelSetKind>;
template class PanelSetCtl<VantorInputSetKind>;
template class PanelSetCtl<VantorLevelSetKind>;

}  // namespace suite::controls
