#pragma once

// The editor's module of shared procedures and shared state: the installation and
// configuration folders, set-name characters, counting and clamping of values,
// placing dialogs at the mouse, combo-list item data, the message box that is
// always traced, the trace names of commands and undo actions, the edit masks of
// the grid columns and the window that reports a refused object-model value.
// Every procedure reports step-in and step-out under "modGlobal" and takes the
// component's error path on a failure, returning its result as it then stood
// (False, 0 or the empty text unless said otherwise). UI thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "Orin/Application/shell/Commands.h"
#include "Orin/Application/shell/OrderedDictionary.h"
#include "Orin/TableModel/core/values/Value.h"

namespace platform::ui {
class Form;
class Grid;
}  // namespace platform::ui

namespace orin::editor::modGlobal {

using orin::model::Value;

// The program's title: every message box's default title.
inline constexpr const char* kAppTitle = "Corvane Configurator";
// The settings key that names the installation folder (value "Root").
inline constexpr const char* kCorvanePathKey = "Software\\Tarnwood\\Corvane\\Path";

// The installation folder as read by SetCorvanePath; empty until then.
extern std::string g_sCorvanePath;
// The installation folder's "Config" folder, one sub-folder per set; set only
// when the installation folder exists.
extern std::string g_sConfigPath;

// Reads the installation folder from the settings store (creating the key when it
// is missing) and traces it. True when it names an existing, readable folder;
// g_sConfigPath is then that folder's "Config".
bool SetCorvanePath();
// Whether the set's folder exists under g_sConfigPath (found ignoring case); the
// empty name tests the configuration folder itself.
bool ExistsOnDisk(const std::string& sSetName);
// Whether the character may be typed into a set name: backspace, and 33 to 127
// but for " * . / : < > ? \ |.
bool IsFileChar(int16_t KeyAscii);

// n + m (n − m) in n's own type; an overflow or a value that cannot count takes
// the error path and leaves n unchanged.
void incr(Value& n, int16_t m = 1);
void decr(Value& n, int16_t m = 1);
// The larger (smaller) value; the second on equal values. The chosen argument is
// returned as it is. Numbers compare by value, texts by character codes.
Value Max(const Value& a, const Value& b);
Value Min(const Value& a, const Value& b);
// Low when v < Low, otherwise Hi when v > Hi, otherwise v.
Value Between(const Value& v, const Value& Low, const Value& Hi);

struct POINTAPI {
  int32_t x = 0;
  int32_t y = 0;
};
// From pixels to twips at the screen's twips per pixel.
void ConvertPointToTwips(POINTAPI& pt);
// Centres the form on the mouse pointer, kept on the screen. Its size stays.
void PositionDialogAtMouse(platform::ui::Form& oForm);

// The kind of an undoable grid action.
enum class UserActionType : int32_t {
  None = 0,
  InsertKey = 1,
  DeleteKey = 2,
  DeleteKeyBlank = 3,  // a DeleteKey action that removed only empty rows
  GridEdit = 4,
  Paste = 5,
  FillDown = 6,
  FillRight = 7,
  IncremtDown = 8,
  IncremtRight = 9,
  ReorderRows = 10,
};
// The action's name right-aligned in 12 characters, for the undo-stack dump.
std::string UserActionTypeName(UserActionType eActionType);
// The value as text: an object gives its class name, a list "Array"; a Null
// takes the error path (empty text).
std::string VariantToString(const Value& vValue);
// The 0-based place of the first item equal to sValue (letter case counts); −1 for none.
int32_t GetIndexOfItem(const OrderedDictionary& oDict, const std::string& sValue);
// The item data of the combo-list entry of column nCol whose shown text is
// sValue: a list is entries separated by "|", each "#data;text" or "text". The
// data is returned as text; nDefault (when numeric) or −1 when no entry with data
// shows sValue.
Value GetComboDataOfItem(const platform::ui::Grid& oFlexGrid, int32_t nCol, const std::string& sValue,
                         const std::optional<Value>& nDefault = std::nullopt);
// The same search over a list text.
Value ComboDataOfItem(const std::string& list, const std::string& sValue,
                      const std::optional<Value>& nDefault = std::nullopt);
// 1 ≤ row < Rows and 1 ≤ col < Cols.
bool IsFlexAddressValid(const platform::ui::Grid& oFlexGrid, int32_t nRow, int32_t nCol);
// Reaches the trace only as the argument of its step-in record.
void DbgTrace(const std::string& sMsg);

// Message-box flags: the buttons (low three bits), the icon and the default button.
inline constexpr int32_t vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
                         vbRetryCancel = 5, vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
                         vbDefaultButton2 = 256, vbDefaultButton3 = 512;
// The codes of the buttons pressed, as platform::ui::answerNumber numbers the answers.
inline constexpr int32_t vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;
// Traces the prompt (dialog icon, mask 2048), then shows the box; the code of the
// button pressed (vbOK to vbNo above). The
// title defaults to the program's. The help file and context are accepted and
// not shown: the box has no help button.
int32_t MsgBoxAndLog(const std::string& sPrompt, int32_t nButtons = 0,
                     const std::optional<std::string>& sTitle = std::nullopt, const std::string& sHelpFile = {},
                     int32_t nContext = 0);

// The trace names of the commands; "Unknown UserCommand 1" (and an assertion,
// mask 0) for a code without one.
std::string UserCommandString(UserCommand eUserCommand);
std::string CorvaneCommandString(CorvaneCommand eCorvaneCommand);
std::string VantorCommandString(VantorCommand eVantorCommand);

// Changes the process's current folder; every failure is ignored.
void SetCurrentDir(const std::string& sPath);

// Edit masks: a mask is elements, each a class character of "p#9LACF?" with an
// optional quantifier "(" (any number), "[" (one or more) or "]" (at most one).
// A check is ResetEditMask then IsValidCharacterForMask per character; its
// state is one per process. Bytes of 128 and above are admitted only by "?".

// False with sReason "L<max>" when the text is longer than nMaxLength (> 0), or
// "M<mask>" when it does not fit the mask; a refusal beeps once.
bool IsValidLengthAndMask(const std::string& sValue, int16_t nMaxLength, const std::string& sEditMask,
                          std::string& sReason);
// Whether each character of the text is admitted in turn; beeps at the first refused.
bool IsValidForMask(const std::string& sValue, const std::string& sEditMask);
void ResetEditMask(const std::string& sMask, bool bResetPointers = false);
// Moves to the next element; its class number (0 past the end or for a character
// that is no class).
int32_t EditMaskMode(bool bResetPointers = false);
bool IsValidCharacterForMask(int16_t nAscii, bool bResetPointers = false);

// True while a view copies object-model values into its grid (the framework
// raises and lowers it).
extern bool g_bInOMUpdate;
// Raise and lower g_bInOMUpdate for a view that copies the rows of the table it calls
// `table` (its caption) into its grid: the refused-value window then names that table
// rather than the column's class, and comes once for the copy, however many values the
// columns refuse (the others are traced).
void BeginOMUpdate(const std::string& table);
void EndOMUpdate();
// True while refused object-model values are shown; the main window arms it at
// every start, the warning window's check box disarms it.
extern bool g_bShowInvalidOM;
// The warning window's reason: "Maximum Length exceeded (20)." for L20,
// "Mismatches Edit Mask: \"9999\"." for M9999, otherwise "Unknown".
std::string InvalidOMReason(const std::string& sReason);
// Shows a value that a column refused while the grid shows object-model values
// (both flags up), then keeps the window's answer in g_bShowInvalidOM. A secret
// column's value shows as "********".
void MsgBox_InvalidOM(const std::string& sClassName, int32_t nRow, int32_t m_nColumn, const Value& vValue,
                      const std::string& sReason, bool bSecret = false);

}  // namespace orin::editor::modGlobal
