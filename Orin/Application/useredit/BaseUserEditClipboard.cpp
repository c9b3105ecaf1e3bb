// The grid editing engine's clipboard: blocks of cells copied and cut as block
// text, parsed back and pasted over an area, repeated, with rows added at the
// end of the table when the block reaches below the last row.

#include <algorithm>
#include <string>
#include <vector>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/useredit/EngineDetail.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::kEngineModule;
using detail::Member;

std::string detail::BlockText(int32_t nRow, int32_t nCol, int32_t nRowBottom, int32_t nColRight,
                              const std::function<std::string(int32_t, int32_t)>& cell) {
  std::string text;
  for (int32_t r = nRow; r <= nRowBottom; ++r) {
    if (r > nRow)
      text += '\r';
    for (int32_t c = nCol; c <= nColRight; ++c) {
      if (c > nCol)
        text += '\t';
      text += cell(r, c);
    }
  }
  return text;
}

namespace {

// The number of lines of block text: a CR, a LF not after a CR, each open one;
// a final line break opens none.
int64_t LineCount(const std::string& s) {
  int64_t lines = 1;
  char prev = 0;
  for (char c : s) {
    if (c == '\r' || (c == '\n' && prev != '\r'))
      ++lines;
    prev = c;
  }
  if (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
    --lines;
  return lines;
}

}  // namespace

void BaseUserEdit::ClipCopy(int32_t nRow, int32_t nCol, int32_t nRowBottom, int32_t nColRight) {
  Member(kEngineModule, "Sub ClipCopy", [&] {
    const std::string text = detail::BlockText(nRow, nCol, nRowBottom, nColRight, [&](int32_t r, int32_t c) {
      return orin::model::ToText(CellRC(r, c, VALUE_TYPE_TEXT, false));
    });
    auto& ui = platform::ui::services();
    ui.clipboardClear();
    ui.clipboardSetText(text);
  });
}

void BaseUserEdit::ClipCopyOfSel() {
  Member(kEngineModule, "Sub ClipCopyOfSel",
         [&] { ClipCopy(m_nSelTopRow, m_nSelLeftCol, m_nSelBottomRow, m_nSelRightCol); });
}

void BaseUserEdit::ClipCut(int32_t nRow, int32_t nCol, int32_t nRowBottom, int32_t nColRight) {
  Member(kEngineModule, "Sub ClipCut", [&] {
    ClipCopy(nRow, nCol, nRowBottom, nColRight);
    OnDeleteKey();
  });
}

void BaseUserEdit::ClipCutOfSel() {
  Member(kEngineModule, "Sub ClipCutOfSel", [&] {
    ClipCopyOfSel();
    OnDeleteKey();
  });
}

bool BaseUserEdit::ClipParse(const std::string& sClip, std::vector<std::string>& arrStr, int32_t& nRowCount,
                             int32_t& nColCount, int32_t nDestCol, int32_t nDestColRight) {
  return Member(kEngineModule, "Function ClipParse", false, [&]() -> bool {
    arrStr.clear();
    nRowCount = 0;
    nColCount = 0;
    // The width: the TABs of the first line, plus one.
    const auto firstBreak = sClip.find_first_of("\r\n");
    const std::string_view first(sClip.data(), firstBreak == std::string::npos ? sClip.size() : firstBreak);
    const int64_t width = std::count(first.begin(), first.end(), '\t') + 1;
    const int64_t lines = LineCount(sClip);
    // Block columns that land in a secret column of the destination.
    std::vector<bool> masked(static_cast<size_t>(std::min<int64_t>(width, kMaxClipCells)), false);
    if (nDestCol > 0) {
      const int64_t right = std::max<int64_t>(nDestColRight, nDestCol + width - 1);
      for (const int32_t c : secretColumns_)
        if (c >= nDestCol && c <= right && static_cast<size_t>((c - nDestCol) % width) < masked.size())
          masked[static_cast<size_t>((c - nDestCol) % width)] = true;
    }
    // The clipboard text as the trace shows it: a secret column's cells as "********".
    std::string shown;
    {
      int64_t col = 0;
      bool cellShown = false;
      char prev = 0;
      for (char ch : sClip) {
        if (ch == '\t' || ch == '\r' || ch == '\n') {
          shown += ch;
          if (ch == '\t')
            ++col;
          else if (ch == '\r' || prev != '\r')
            col = 0;
          cellShown = false;
        } else if (static_cast<size_t>(col % width) < masked.size() && masked[static_cast<size_t>(col % width)]) {
          if (!cellShown)
            shown += "********";
          cellShown = true;
        } else {
          shown += ch;
        }
        prev = ch;
      }
    }
    TraceFilter().AddMessage(
        "ClipParse: Len=" + std::to_string(sClip.size()) + " sClip=" + ConvertStringToPrintableString(shown),
        orin::logger::Icon_None, detail::kMaskClipboard);
    if (width * lines > kMaxClipCells) {
      TraceFilter().AddMessage("ClipParse: " + std::to_string(lines) + " lines of " + std::to_string(width) +
                                   " cells exceed " + std::to_string(kMaxClipCells) + " cells",
                               orin::logger::Icon_Warning, detail::kMaskClipboard);
      return false;
    }
    const size_t W = static_cast<size_t>(width);
    const size_t size = W * static_cast<size_t>(lines);
    arrStr.assign(size, std::string());
    size_t line = 1, col = 1;
    std::string current;
    char prev = 0;
    // A cell beyond the block (a longer line's spill past the last line) is cut off.
    auto store = [&](bool evenEmpty) {
      const size_t slot = (line - 1) * W + (col - 1);
      if ((evenEmpty || !current.empty()) && slot < size)
        arrStr[slot] = std::move(current);
      current.clear();
    };
    for (char ch : sClip) {
      if (ch == '\t') {
        store(false);
        ++col;
      } else if (ch == '\r') {
        store(false);
        ++line;
        col = 1;
      } else if (ch == '\n') {
        if (prev != '\r') {
          store(true);
          ++line;
          col = 1;
        }
      } else {
        current += ch;
      }
      prev = ch;
    }
    store(false);
    nRowCount = static_cast<int32_t>(lines);
    nColCount = static_cast<int32_t>(width);
    TraceFilter().AddMessage("ClipParse: nRowCount=" + std::to_string(nRowCount) + " nColCount=" +
                                 std::to_string(nColCount) + " Array size=" + std::to_string(arrStr.size()),
                             orin::logger::Icon_None, detail::kMaskClipboard);
    DumpParsedClipboardBuffer(arrStr, nColCount, masked);
    return true;
  });
}

void BaseUserEdit::DumpParsedClipboardBuffer(const std::vector<std::string>& arrStr, int32_t nColCount,
                                             const std::vector<bool>& masked) {
  Member(kEngineModule, "Sub DumpParsedClipboardBuffer", [&] {
    if (nColCount < 1)
      return;
    const size_t W = static_cast<size_t>(nColCount);
    for (size_t start = 0; start + W <= arrStr.size(); start += W) {
      std::string line = "DumpParsedClipboardBuffer: ";
      for (size_t j = 0; j < W; ++j) {
        const bool hide = j < masked.size() && masked[j] && !arrStr[start + j].empty();
        line += "<" + (hide ? std::string("********") : arrStr[start + j]) + "> ";
      }
      modGlobal::DbgTrace(line);
    }
  });
}

void BaseUserEdit::ClipPaste(int32_t nRow, int32_t nCol, int32_t nRowBottom, int32_t nColRight,
                             bool bSelectDestination) {
  Member(kEngineModule, "Sub ClipPaste", [&] {
    if (!UserActionBegin(UserActionType::Paste))
      return;
    detail::ActionEnd<BaseUserEdit> end{*this};
    BaseView* v = view();
    Grid& g = *grid();
    const int64_t nRows = int64_t{nRowBottom} - nRow + 1;
    const int64_t nCols = int64_t{nColRight} - nCol + 1;
    std::vector<std::string> cells;
    int32_t H = 0, W = 0;
    const bool parsed = ClipParse(platform::ui::services().clipboardGetText(), cells, H, W, nCol, nColRight);
    const int64_t lastRow = std::max<int64_t>(nRowBottom, int64_t{nRow} + H - 1);
    const int64_t lastCol = std::max<int64_t>(nColRight, int64_t{nCol} + W - 1);
    const bool fits = parsed && (nCols <= 1 || nCols % W == 0) && (nRows <= 1 || nRows % H == 0) &&
                      lastCol <= g.Cols() - 1 &&
                      (lastRow <= v->LastRow() || v->MaximumRows() <= 0 || lastRow <= v->MaximumRows());
    if (!fits) {
      WarnUser(WARN_PASTE_SHAPE_MISMATCH);
      return;
    }
    const int32_t last = v->LastRow();
    if (lastRow > last) {
      auto select = [&](int64_t bottom, int64_t right) {
        g.Select(nRow, nCol, static_cast<int32_t>(bottom), static_cast<int32_t>(right));
      };
      if (bSelectDestination)
        select(std::min<int64_t>(lastRow, last), std::min<int64_t>(lastCol, g.Cols() - 1));
      InsertRows(static_cast<int32_t>(lastRow - last), last + 1, true);
      if (bSelectDestination)
        select(lastRow, lastCol);
    }
    QuietSelection quiet(*this);
    for (int64_t r = nRow; r <= lastRow; r += H)
      for (int64_t c = nCol; c <= lastCol; c += W)
        for (int32_t i = 0; i < H; ++i)
          for (int32_t j = 0; j < W; ++j) {
            const auto row = static_cast<int32_t>(r + i), col = static_cast<int32_t>(c + j);
            if (Editability(row, col) == 1)
              SetCellRC(row, col, VALUE_TYPE_TEXT, true,
                        Value(detail::TrimSpaces(cells[static_cast<size_t>(i) * static_cast<size_t>(W) + static_cast<size_t>(j)])));
          }
  });
}

void BaseUserEdit::ClipPasteOfSel() {
  Member(kEngineModule, "Sub ClipPasteOfSel",
         [&] { ClipPaste(m_nSelTopRow, m_nSelLeftCol, m_nSelBottomRow, m_nSelRightCol, true); });
}

}  // namespace orin::editor
