#pragma once

// The descriptions of the router-system table views: the boards of the control
// network, their serial ports, the passwords and the switchers with their levels.

#include <cstdint>
#include <string>

#include "Orin/Application/views/ViewDescription.h"

namespace orin::editor {
class BaseView;
}

namespace orin::editor::views {

const ViewDescription& NetworkDescriptionView();
const ViewDescription& SerialProtocolView();
const ViewDescription& PasswordView();
const ViewDescription& SwitcherDescriptionView();

// The switchers' inputs and outputs, the path-finding tables, the time standard,
// the video reference and the control processor's display options.
const ViewDescription& SwitcherInputView();
const ViewDescription& SwitcherOutputView();
const ViewDescription& PathFindingSequentialView();
const ViewDescription& PathFindingNonSequentialView();
const ViewDescription& YLineView();
const ViewDescription& ExclusionView();
const ViewDescription& TimeStandardView();
const ViewDescription& VideoReferenceView();
const ViewDescription& KXVgaOptionView();
// A value as the text a cell shows: the empty text for Empty and Null.
std::string TextOf(const orin::model::Value& v);
// The text the grid shows in the cell of grid row nRow and that property.
std::string Shown(BaseView& view, int32_t nRow, int32_t nPropertyId);
// Whether the grid's selection spans every column, from the first to the last.
bool WholeRowsSelected(BaseView& view);
// A typed GMT offset as the time standard view leaves it: "5:30" gives "+05:30".
std::string NormalisedGMTOffset(const std::string& typed);

// The heading of a port pair's column: "Protocol  1/2 - (KX 1)" for "Protocol " and 1.
std::string PortPairLabel(const std::string& sPrefix, int16_t nPortPair);
// The baud rate a protocol is set up with when it is chosen.
int32_t DefaultBaudRate(int32_t eProtocol);
// Whether a board type may have a redundant partner.
bool IsRedundantType(int32_t eBoardType);

}  // namespace orin::editor::views
