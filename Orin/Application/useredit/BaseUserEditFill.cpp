// The grid editing engine's fills, increments and added rows: Fill Down and Fill
// Right through the clipboard, Increment Down and Right numbering texts on, and
// rows added at the bottom of the table through the add-rows dialog.

#include <limits>
#include <string>
#include <vector>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/useredit/EngineDetail.h"
#include "Orin/Application/useredit/frmAddRows.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::kEngineModule;
using detail::Member;

namespace {

// A numbered series: the text before the trailing digits, their count and their
// number (-1 when it does not fit 32 bits).
struct Series {
  std::string prefix;
  int32_t width = 0;
  int32_t value = 0;
  bool numbered = false;

  static Series Of(const std::string& seed) {
    Series s;
    const int32_t start = BaseUserEdit::FindNumericSuffixOfString(seed, s.width, s.value);
    s.prefix = seed.substr(0, static_cast<size_t>(start - 1));
    s.numbered = true;
    return s;
  }
  // The next text of the series; the largest number repeats.
  std::string Next() {
    if (value == -1)
      return prefix;
    if (value != std::numeric_limits<int32_t>::max())
      ++value;
    return Text();
  }
  std::string Text() const {
    std::string digits = std::to_string(value);
    if (static_cast<int32_t>(digits.size()) < width)
      digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return prefix + digits;
  }
};

}  // namespace

int32_t BaseUserEdit::FindNumericSuffixOfString(const std::string& s, int32_t& nLen, int32_t& nValue) {
  nLen = 0;
  nValue = 0;
  const auto size = static_cast<int32_t>(s.size());
  while (nLen < size && s[static_cast<size_t>(size - 1 - nLen)] >= '0' &&
         s[static_cast<size_t>(size - 1 - nLen)] <= '9')
    ++nLen;
  if (nLen == 0)
    return size + 1;
  int64_t value = 0;
  const int32_t counted = std::min(nLen, 99);
  for (int32_t i = 0; i < counted; ++i) {
    value = value * 10 + (s[static_cast<size_t>(size - nLen + i)] - '0');
    if (value > std::numeric_limits<int32_t>::max()) {
      nLen = 0;
      nValue = -1;
      return size + 1;
    }
  }
  nValue = static_cast<int32_t>(value);
  return size - nLen + 1;
}

void BaseUserEdit::FillDown() {
  Member(kEngineModule, "Sub FillDown", [&] {
    const int32_t top = m_nSelTopRow, left = m_nSelLeftCol, bottom = m_nSelBottomRow, right = m_nSelRightCol;
    ClipCopy(top, left, top, right);
    ClipPaste(top + 1, left, bottom, right, false);
  });
}

void BaseUserEdit::FillRight() {
  Member(kEngineModule, "Sub FillRight", [&] {
    const int32_t top = m_nSelTopRow, left = m_nSelLeftCol, bottom = m_nSelBottomRow, right = m_nSelRightCol;
    ClipCopy(top, left, bottom, left);
    ClipPaste(top, left + 1, bottom, right, false);
  });
}

void BaseUserEdit::IncrementDown() {
  Member(kEngineModule, "Sub IncrementDown", [&] {
    if (!UserActionBegin(UserActionType::IncremtDown))
      return;
    detail::ActionEnd<BaseUserEdit> end{*this};
    BaseView* v = view();
    const int32_t top = m_nSelTopRow, left = m_nSelLeftCol, bottom = m_nSelBottomRow, right = m_nSelRightCol;
    // Every seed is read before the first cell is written.
    std::vector<Series> series;
    for (int32_t c = left; c <= right; ++c) {
      const std::string seed = detail::TrimSpaces(orin::model::ToText(CellRC(top, c, VALUE_TYPE_TEXT, false)));
      series.push_back(v->IsIncrementable(c) ? Series::Of(seed) : Series{});
    }
    QuietSelection quiet(*this);
    for (int32_t c = left; c <= right; ++c) {
      Series& s = series[static_cast<size_t>(c - left)];
      if (!s.numbered)
        continue;
      for (int32_t r = top + 1; r <= bottom; ++r) SetCellRC(r, c, VALUE_TYPE_TEXT, true, Value(s.Next()));
    }
  });
}

void BaseUserEdit::IncrementRight() {
  Member(kEngineModule, "Sub IncrementRight", [&] {
    if (!UserActionBegin(UserActionType::IncremtRight))
      return;
    detail::ActionEnd<BaseUserEdit> end{*this};
    BaseView* v = view();
    const int32_t top = m_nSelTopRow, left = m_nSelLeftCol, bottom = m_nSelBottomRow, right = m_nSelRightCol;
    std::vector<Series> series;
    for (int32_t r = top; r <= bottom; ++r)
      series.push_back(Series::Of(detail::TrimSpaces(orin::model::ToText(CellRC(r, left, VALUE_TYPE_TEXT, false)))));
    QuietSelection quiet(*this);
    for (int32_t r = top; r <= bottom; ++r) {
      Series& s = series[static_cast<size_t>(r - top)];
      if (s.value == -1)
        continue;
      for (int32_t c = left + 1; c <= right; ++c) {
        const std::string text = s.Next();
        if (v->IsIncrementable(c))
          SetCellRC(r, c, VALUE_TYPE_TEXT, true, Value(text));
      }
    }
  });
}

void BaseUserEdit::AddRows() {
  Member(kEngineModule, "Sub AddRows", [&] {
    BaseView* v = view();
    if (!v->CanInsertRows() || !UserActionBegin(UserActionType::InsertKey))
      return;
    detail::ActionEnd<BaseUserEdit> end{*this};
    frmAddRows dialog;
    dialog.Initialize(v->LastRow(), v->MaximumRows());
    auto& ui = platform::ui::services();
    const int pointer = ui.mousePointer();
    ui.setMousePointer(0);
    dialog.Show(true);
    ui.setMousePointer(pointer);
    if (dialog.AddCount >= 1)
      InsertRows(dialog.AddCount, v->LastRow() + 1, true);
  });
}

}  // namespace orin::editor
