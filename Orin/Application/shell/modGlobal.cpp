#include "Orin/Application/shell/modGlobal.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <typeinfo>

#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Common/ComponentError.h"
#include "Orin/Common/Procedure.h"
#include "Orin/Common/RegistryAccess.h"
#include "Orin/Logger/Icons.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/SetFolders.h"
#include "platform/sys/NameLookup.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor::modGlobal {

using orin::common::arg;
using orin::common::ComponentError;
using orin::common::Procedure;
namespace fs = std::filesystem;

std::string g_sCorvanePath;
std::string g_sConfigPath;

namespace {

constexpr std::string_view kModule = "modGlobal";
constexpr int kTypeMismatch = 13, kOverflow = 6, kInvalidUseOfNull = 94;

// Ordering of two values: numbers by value, texts by character codes, Empty as
// 0 or the empty text, a number below any text; Null and objects cannot be ordered.
int order(const Value& a, const Value& b) {
  if (a.IsNull() || b.IsNull())
    throw ComponentError(kInvalidUseOfNull, "Invalid use of Null");
  if (a.IsObject() || b.IsObject() || a.IsArray() || b.IsArray())
    throw ComponentError(kTypeMismatch, "Type mismatch");
  const bool aText = a.IsText(), bText = b.IsText();
  if (aText && bText)
    return a.Text().compare(b.Text());
  if (aText != bText) {
    const Value& other = aText ? b : a;
    if (other.IsEmpty()) {  // Empty compares as the empty text
      const std::string& text = aText ? a.Text() : b.Text();
      int c = text.empty() ? 0 : 1;
      return aText ? c : -c;
    }
    return aText ? 1 : -1;
  }
  const double x = a.Number(), y = b.Number();
  return x < y ? -1 : x > y ? 1 : 0;
}

// n + delta in n's own type; ComponentError on overflow or a value that cannot count.
Value counted(const Value& n, int32_t delta) {
  const auto& raw = n.Raw();
  if (auto p = std::get_if<int16_t>(&raw)) {
    int32_t r = *p + delta;
    if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max())
      throw ComponentError(kOverflow, "Overflow");
    return Value(static_cast<int16_t>(r));
  }
  if (auto p = std::get_if<int32_t>(&raw)) {
    int64_t r = int64_t{*p} + delta;
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
      throw ComponentError(kOverflow, "Overflow");
    return Value(static_cast<int32_t>(r));
  }
  if (auto p = std::get_if<double>(&raw))
    return Value(*p + delta);
  if (n.IsEmpty())  // an unassigned counter starts at 0 and becomes a 16-bit number
    return counted(Value(int16_t{0}), delta);
  throw ComponentError(kTypeMismatch, "Type mismatch");
}

// Halves to the even neighbour, as the system's rounding does.
int32_t roundHalfEven(double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

}  // namespace

bool SetCorvanePath() {
  Procedure proc(TraceFilter(), kModule, "Function SetCorvanePath");
  return proc.guarded(
      [&] {
        orin::common::RegistryAccess::CreateKey(platform::registry::Hive::LocalMachine, kCorvanePathKey);
        g_sCorvanePath = orin::model::GetCorvaneFolder();
        TraceFilter().AddMessage("READ CorvanePath=" + g_sCorvanePath, orin::logger::Icon_SystemInfo, 4096);
        if (g_sCorvanePath.empty())
          return false;
        std::error_code ec;
        const fs::path root(g_sCorvanePath);
        if (!fs::is_directory(root, ec))
          return false;
        fs::directory_iterator readable(root, ec);  // a folder that cannot be read is no installation
        if (ec)
          return false;
        g_sConfigPath = (root / "Config").string();
        return true;
      },
      false);
}

bool ExistsOnDisk(const std::string& sSetName) {
  Procedure proc(TraceFilter(), kModule, "Function ExistsOnDisk", arg("sSetName", sSetName));
  return proc.guarded(
      [&] {
        TraceFilter().Assert(fs::path(g_sConfigPath).is_absolute(), "g_sConfigPath=" + g_sConfigPath, 0);
        std::error_code ec;
        if (sSetName.empty())
          return fs::is_directory(g_sConfigPath, ec);
        if (!platform::sys::isPlainName(sSetName))
          return false;
        auto found = platform::sys::findIgnoringCase(g_sConfigPath, sSetName);
        return found && fs::is_directory(*found, ec);
      },
      false);
}

bool IsFileChar(int16_t KeyAscii) {
  Procedure proc(TraceFilter(), kModule, "Function IsFileChar", arg("KeyAscii", KeyAscii));
  if (KeyAscii == 8)
    return true;
  if (KeyAscii < 33 || KeyAscii > 127)
    return false;
  return std::string_view("\"*./:<>?\\|").find(static_cast<char>(KeyAscii)) == std::string_view::npos;
}

void incr(Value& n, int16_t m) {
  Procedure proc(TraceFilter(), kModule, "Sub incr", arg("m", m));
  proc.run([&] { n = counted(n, m); });
}

void decr(Value& n, int16_t m) {
  Procedure proc(TraceFilter(), kModule, "Sub decr", arg("m", m));
  proc.run([&] { n = counted(n, -int32_t{m}); });
}

Value Max(const Value& a, const Value& b) {
  Procedure proc(TraceFilter(), kModule, "Function Max");
  return proc.guarded([&] { return order(a, b) > 0 ? a : b; }, Value());
}

Value Min(const Value& a, const Value& b) {
  Procedure proc(TraceFilter(), kModule, "Function Min");
  return proc.guarded([&] { return order(a, b) < 0 ? a : b; }, Value());
}

Value Between(const Value& v, const Value& Low, const Value& Hi) {
  Procedure proc(TraceFilter(), kModule, "Function Between");
  return proc.guarded(
      [&] {
        if (order(v, Low) < 0)
          return Low;
        if (order(v, Hi) > 0)
          return Hi;
        return v;
      },
      Value());
}

void ConvertPointToTwips(POINTAPI& pt) {
  Procedure proc(TraceFilter(), kModule, "Sub ConvertPointToTwips");
  const auto screen = platform::ui::services().screen();
  pt.x = roundHalfEven(double(pt.x) * screen.TwipsPerPixelX);
  pt.y = roundHalfEven(double(pt.y) * screen.TwipsPerPixelY);
}

void PositionDialogAtMouse(platform::ui::Form& oForm) {
  Procedure proc(TraceFilter(), kModule, "Sub PositionDialogAtMouse", arg("oForm", &oForm));
  proc.run([&] {
    const auto screen = platform::ui::services().screen();
    const int tx = std::max(1, screen.TwipsPerPixelX), ty = std::max(1, screen.TwipsPerPixelY);
    POINTAPI size{screen.Width / tx, screen.Height / ty};
    POINTAPI mouse{screen.mouseX / tx, screen.mouseY / ty};
    ConvertPointToTwips(size);
    ConvertPointToTwips(mouse);
    const int32_t left = roundHalfEven(mouse.x - oForm.Width() / 2.0);
    const int32_t top = roundHalfEven(mouse.y - oForm.Height() / 2.0);
    const int32_t x = orin::model::CLong(Between(Value(left), Value(int32_t{0}), Value(size.x - oForm.Width())));
    const int32_t y = orin::model::CLong(Between(Value(top), Value(int32_t{0}), Value(size.y - oForm.Height())));
    oForm.Move(x, y, oForm.Width(), oForm.Height());
  });
}

std::string UserActionTypeName(UserActionType eActionType) {
  Procedure proc(TraceFilter(), kModule, "Function UserActionTypeName", arg("eActionType", eActionType));
  switch (eActionType) {
    case UserActionType::None:
      return std::string(12, ' ');
    case UserActionType::InsertKey:
      return "   InsertKey";
    case UserActionType::DeleteKey:
      return "   DeleteKey";
    case UserActionType::GridEdit:
      return "    GridEdit";
    case UserActionType::Paste:
      return "       Paste";
    case UserActionType::FillDown:
      return "    FillDown";
    case UserActionType::FillRight:
      return "   FillRight";
    case UserActionType::IncremtDown:
      return " IncremtDown";
    case UserActionType::IncremtRight:
      return "IncremtRight";
    case UserActionType::ReorderRows:
      return " ReorderRows";
    default:
      return " Unknown Chg";
  }
}

std::string VariantToString(const Value& vValue) {
  Procedure proc(TraceFilter(), kModule, "Function VariantToString");
  return proc.guarded([&]() -> std::string {
    if (vValue.IsNull())
      throw ComponentError(kInvalidUseOfNull, "Invalid use of Null");
    if (auto row = vValue.Row())
      return orin::common::shortTypeName(typeid(*row));
    if (auto table = vValue.Table())
      return orin::common::shortTypeName(typeid(*table));
    if (vValue.IsObject())
      return "Nothing";
    if (vValue.IsArray())
      return "Array";
    return orin::model::ToText(vValue);
  });
}

int32_t GetIndexOfItem(const OrderedDictionary& oDict, const std::string& sValue) {
  Procedure proc(TraceFilter(), kModule, "Function GetIndexOfItem", arg("sValue", sValue));
  const auto& entries = oDict.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].second.IsText() && entries[i].second.Text() == sValue)
      return static_cast<int32_t>(i);
  return -1;
}

Value ComboDataOfItem(const std::string& list, const std::string& sValue, const std::optional<Value>& nDefault) {
  Value result = nDefault && nDefault->IsNumber() ? *nDefault : Value(int16_t{-1});
  std::string_view rest(list);
  while (true) {
    const auto bar = rest.find('|');
    const std::string_view entry = rest.substr(0, bar);
    // "#data;text" carries data; any other entry is its text alone.
    if (entry.starts_with('#')) {
      const auto semicolon = entry.find(';');
      if (semicolon != std::string_view::npos && entry.substr(semicolon + 1) == sValue)
        return Value(std::string(entry.substr(1, semicolon - 1)));
    } else if (entry == sValue) {
      return result;  // the entry shows the value but has no data
    }
    if (bar == std::string_view::npos)
      return result;
    rest.remove_prefix(bar + 1);
  }
}

Value GetComboDataOfItem(const platform::ui::Grid& oFlexGrid, int32_t nCol, const std::string& sValue,
                         const std::optional<Value>& nDefault) {
  Procedure proc(TraceFilter(), kModule, "Function GetComboDataOfItem", arg("nCol", nCol), arg("sValue", sValue));
  return ComboDataOfItem(oFlexGrid.ColComboList(nCol), sValue, nDefault);
}

bool IsFlexAddressValid(const platform::ui::Grid& oFlexGrid, int32_t nRow, int32_t nCol) {
  Procedure proc(TraceFilter(), kModule, "Function IsFlexAddressValid", arg("nRow", nRow), arg("nCol", nCol));
  return nRow >= 1 && nRow < oFlexGrid.Rows() && nCol >= 1 && nCol < oFlexGrid.Cols();
}

void DbgTrace(const std::string& sMsg) {
  Procedure proc(TraceFilter(), kModule, "Sub DbgTrace", arg("sMsg", sMsg));
}

int32_t MsgBoxAndLog(const std::string& sPrompt, int32_t nButtons, const std::optional<std::string>& sTitle,
                     const std::string& sHelpFile, int32_t nContext) {
  Procedure proc(TraceFilter(), kModule, "Function MsgBoxAndLog", arg("sPrompt", sPrompt), arg("nButtons", nButtons),
                 arg("sHelpFile", sHelpFile), arg("nContext", nContext));
  return proc.guarded(
      [&] {
        using platform::ui::Buttons;
        using platform::ui::MessageIcon;
        platform::ui::MessageBox box;
        box.text = sPrompt;
        box.title = sTitle ? *sTitle : kAppTitle;
        constexpr Buttons kButtons[] = {Buttons::Ok,          Buttons::OkCancel, Buttons::AbortRetryIgnore,
                                        Buttons::YesNoCancel, Buttons::YesNo,    Buttons::RetryCancel};
        const int32_t buttons = nButtons & 7;
        box.buttons = buttons < 6 ? kButtons[buttons] : Buttons::Ok;
        constexpr MessageIcon kIcons[] = {MessageIcon::None, MessageIcon::Critical, MessageIcon::Question,
                                          MessageIcon::Exclamation, MessageIcon::Information};
        const int32_t icon = (nButtons >> 4) & 7;
        box.icon = icon < 5 ? kIcons[icon] : MessageIcon::None;
        box.defaultButton = (nButtons >> 8) & 3;
        TraceFilter().AddMessage(sPrompt, orin::logger::Icon_Dialog, 2048);
        return static_cast<int32_t>(platform::ui::answerNumber(platform::ui::services().messageBox(box)));
      },
      0);
}

void SetCurrentDir(const std::string& sPath) {
  std::error_code ignored;
  if (!sPath.empty())
    fs::current_path(sPath, ignored);
}

}  // namespace orin::editor::modGlobal
