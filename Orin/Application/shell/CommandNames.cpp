// The trace names of the editor's commands and menu items.
#include <algorithm>
#include <string_view>

#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Common/Procedure.h"

namespace orin::editor::modGlobal {

namespace {

struct Name {
  int32_t value;
  std::string_view name;
};

constexpr Name kUserCommands[] = {
    {-1, "NEW"},
    {2, "OPEN"},
    {3, "SAVE"},
    {4, "SAVEAS"},
    {5, "PRINT"},
    {6, "MRU0"},
    {7, "MRU1"},
    {8, "MRU2"},
    {9, "MRU3"},
    {10, "MRU4"},
    {11, "MRU5"},
    {12, "EXIT"},
    {13, "UNDO"},
    {14, "REDO"},
    {16, "CUT"},
    {17, "COPY"},
    {18, "PASTE"},
    {20, "DELETE"},
    {21, "INSERTROWS"},
    {22, "ADDROWS"},
    {24, "FILLDOWN"},
    {25, "FILLRIGHT"},
    {26, "INCREMENTDOWN"},
    {27, "INCREMENTRIGHT"},
    {29, "FIND"},
    {30, "FINDNEXT"},
    {31, "FINDPREV"},
    {32, "CTX_SORT_ASCENDING"},
    {33, "CTX_SORT_DESCENDING"},
    {35, "CTX_AUTOWIDTH"},
    {37, "CTX_CUT"},
    {38, "CTX_COPY"},
    {39, "CTX_PASTE"},
    {41, "CTX_DELETE"},
    {42, "CTX_INSERTROWS"},
    {43, "CTX_ADDROWS"},
    {45, "CTX_FILLDOWN"},
    {46, "CTX_FILLRIGHT"},
    {47, "CTX_INCREMENTDOWN"},
    {48, "CTX_INCREMENTRIGHT"},
    {50, "WINDOW_CASCADE"},
    {51, "WINDOW_TILE_HORIZ"},
    {52, "WINDOW_TILE_VERT"},
    {53, "WINDOW_CLOSE_ALL"},
    {54, "WINDOW_ARRANGE_ICONS"},
    {55, "CLOSE"},
    {56, "APPLY"},
    {57, "BEFOREFIND"},
    {58, "AFTERFIND"},
};

constexpr Name kCorvaneCommands[] = {
    {0, "PASSWORD"},
    {2, "NETWORK_DESC"},
    {3, "SERIAL_PROTOCOL"},
    {5, "SWITCHER_DESC"},
    {6, "SWITCHER_INPUT"},
    {7, "SWITCHER_OUTPUT"},
    {9, "CP_SETS"},
    {10, "KPD"},
    {12, "MACHINES"},
    {13, "PROTOCOL_DEPENDENT"},
    {14, "MACHINE_CONTROL"},
    {15, "DELEGATION"},
    {17, "DXC1"},
    {18, "PL_DESC"},
    {19, "PL_INPUT"},
    {20, "PL_OUTPUT"},
    {21, "PL_LEVELS"},
    {23, "STATUS_DISPLAY_HEADER"},
    {24, "STATUS_LEVEL"},
    {25, "STATUS_OUTPUT"},
    {26, "VGA_STATUS_DISPLAY"},
    {28, "TALLY_RELAY"},
    {29, "TALLY_DEPENDENCY"},
    {31, "PATHFINDING"},
    {32, "PATHFINDING_NONSEQ"},
    {34, "EXCLUSION"},
    {35, "YLINE"},
    {37, "TIME_STANDARD"},
    {38, "VIDEO_REFERENCE"},
    {39, "KX VGA OPTIONS"},
};

constexpr Name kVantorCommands[] = {
    {0, "MASTER_CONTROL"},   {1, "SYSTEM_DELEGATION"},     {2, "CONTROL_PANEL_DEFAULT"},
    {3, "CONTROL_DEFAULTS"}, {4, "DIGITAL_AUDIO"},         {6, "SETS"},
    {8, "SYSTEM"},           {9, "TRANSITION_TYPE_ORDER"}, {10, "UMD"},
};

// The name of value; an unnamed value gives "Unknown <kind> <value>" and that
// text as an assertion.
template <std::size_t N>
std::string nameOf(const Name (&table)[N], std::string_view kind, int32_t value) {
  auto it = std::find_if(std::begin(table), std::end(table), [&](const Name& n) { return n.value == value; });
  if (it != std::end(table))
    return std::string(it->name);
  std::string text = "Unknown " + std::string(kind) + " " + std::to_string(value);
  TraceFilter().Assert(false, text, 0);
  return text;
}

}  // namespace

std::string UserCommandString(UserCommand eUserCommand) {
  orin::common::Procedure proc(TraceFilter(), "modGlobal", "Function UserCommandString",
                               orin::common::arg("eUserCommand", static_cast<int32_t>(eUserCommand)));
  return nameOf(kUserCommands, "UserCommand", static_cast<int32_t>(eUserCommand));
}

std::string CorvaneCommandString(CorvaneCommand eCorvaneCommand) {
  orin::common::Procedure proc(TraceFilter(), "modGlobal", "Function CorvaneCommandString",
                               orin::common::arg("eCorvaneCommand", static_cast<int32_t>(eCorvaneCommand)));
  return nameOf(kCorvaneCommands, "CorvaneCommand", static_cast<int32_t>(eCorvaneCommand));
}

std::string VantorCommandString(VantorCommand eVantorCommand) {
  orin::common::Procedure proc(TraceFilter(), "modGlobal", "Function VantorCommandString",
                               orin::common::arg("eVantorCommand", static_cast<int32_t>(eVantorCommand)));
  return nameOf(kVantorCommands, "VantorCommand", static_cast<int32_t>(eVantorCommand));
}

}  // namespace orin::editor::modGlobal
