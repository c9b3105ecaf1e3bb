#pragma once

// The codes of the editor's commands and of the items of its two table menus,
// with their trace names (modGlobal::UserCommandString and its two siblings).

#include <cstdint>

namespace orin::editor {

// An editor command. The file group is 1 to 12 (no command is 1), the edit group
// 13 to 31 (value − 13 is the Edit menu index), the context group 32 to 48
// (value − 32 is the Context menu index, 49 the group's end mark), the window
// group 50 to 54; 55 to 58 pass between the table manager and the views.
enum class UserCommand : int32_t {
  NEW = -1,
  OPEN = 2,
  SAVE = 3,
  SAVEAS = 4,
  PRINT = 5,
  MRU0 = 6,
  MRU1 = 7,
  MRU2 = 8,
  MRU3 = 9,
  MRU4 = 10,
  MRU5 = 11,
  EXIT = 12,
  UNDO = 13,
  REDO = 14,
  CUT = 16,
  COPY = 17,
  PASTE = 18,
  DELETE = 20,
  INSERTROWS = 21,
  ADDROWS = 22,
  FILLDOWN = 24,
  FILLRIGHT = 25,
  INCREMENTDOWN = 26,
  INCREMENTRIGHT = 27,
  FIND = 29,
  FINDNEXT = 30,
  FINDPREV = 31,
  CTX_SORT_ASCENDING = 32,
  CTX_SORT_DESCENDING = 33,
  CTX_AUTOWIDTH = 35,
  CTX_CUT = 37,
  CTX_COPY = 38,
  CTX_PASTE = 39,
  CTX_DELETE = 41,
  CTX_INSERTROWS = 42,
  CTX_ADDROWS = 43,
  CTX_FILLDOWN = 45,
  CTX_FILLRIGHT = 46,
  CTX_INCREMENTDOWN = 47,
  CTX_INCREMENTRIGHT = 48,
  CTX_END = 49,  // one past the context group; no command
  WINDOW_CASCADE = 50,
  WINDOW_TILE_HORIZ = 51,
  WINDOW_TILE_VERT = 52,
  WINDOW_CLOSE_ALL = 53,
  WINDOW_ARRANGE_ICONS = 54,
  CLOSE = 55,
  APPLY = 56,
  BEFOREFIND = 57,
  AFTERFIND = 58,
  // Asked of a view only (may whole rows be deleted now?); it has no trace name.
  DELETEROWS = 59,
};

// The items of the Corvane menu by their index; the separators have no name.
enum class CorvaneCommand : int32_t {
  PASSWORD = 0,
  NETWORK_DESC = 2,
  SERIAL_PROTOCOL = 3,
  SWITCHER_DESC = 5,
  SWITCHER_INPUT = 6,
  SWITCHER_OUTPUT = 7,
  CP_SETS = 9,
  KPD = 10,
  MACHINES = 12,
  PROTOCOL_DEPENDENT = 13,
  MACHINE_CONTROL = 14,
  DELEGATION = 15,
  DXC1 = 17,
  PL_DESC = 18,
  PL_INPUT = 19,
  PL_OUTPUT = 20,
  PL_LEVELS = 21,
  STATUS_DISPLAY_HEADER = 23,
  STATUS_LEVEL = 24,
  STATUS_OUTPUT = 25,
  VGA_STATUS_DISPLAY = 26,
  TALLY_RELAY = 28,
  TALLY_DEPENDENCY = 29,
  PATHFINDING = 31,
  PATHFINDING_NONSEQ = 32,
  EXCLUSION = 34,
  YLINE = 35,
  TIME_STANDARD = 37,
  VIDEO_REFERENCE = 38,
  KX_VGA_OPTIONS = 39,
};

// The items of the Vantor menu by their index; 5 and 7 are separators.
enum class VantorCommand : int32_t {
  MASTER_CONTROL = 0,
  SYSTEM_DELEGATION = 1,
  CONTROL_PANEL_DEFAULT = 2,
  CONTROL_DEFAULTS = 3,
  DIGITAL_AUDIO = 4,
  SETS = 6,
  SYSTEM = 8,
  TRANSITION_TYPE_ORDER = 9,
  UMD = 10,
};

}  // namespace orin::editor
