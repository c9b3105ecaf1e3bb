#include "platform/ui/controls/Grid.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/ui/Keys.h"
#include "platform/ui/controls/ItemList.h"
#include "platform/ui/services/PrintDocument.h"
#include "platform/ui/services/UiServices.h"

namespace platform::ui {

namespace {

constexpr int kDefaultColWidth = 960;
constexpr int kDefaultRowHeight = 240;

std::int64_t toNumber(const std::string& text) {
  std::int64_t value = 0;
  const char* begin = text.data();
  if (!text.empty() && text[0] == '+')
    ++begin;
  std::from_chars(begin, text.data() + text.size(), value);
  return value;
}

// The number a text stands for, when it is one.
std::optional<double> numberOf(const std::string& text) {
  if (text.empty())
    return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size())
    return std::nullopt;
  return value;
}

}  // namespace

Grid::Grid(Form& form, std::string name, Control* container) : Control(form, std::move(name), container) {
  rows_.resize(50, RowInfo{std::vector<CellData>(10)});
  cols_.resize(10);
}

// Made here once, not in every source that puts a grid on a form.
Grid::~Grid() = default;
Grid::Events::~Events() = default;

void Grid::repaint() {
  ++contentChanges_;
  if (redraw_)
    changed();
}

void Grid::SetTopRow(int row) {
  const int before = topRow_;
  set(topRow_, std::clamp(row, fixedRows_, std::max(fixedRows_, Rows() - 1)));
  if (topRow_ != before)
    on.Scroll();
}

void Grid::SetRows(int n) {
  if (n < 0)
    return;
  rows_.resize(n, RowInfo{std::vector<CellData>(cols_.size())});
  fixedRows_ = std::min(fixedRows_, n);
  if (row_ >= n || rowSel_ >= n)
    Select(std::min(row_, n - 1), col_, std::min(row_, n - 1), colSel_);
  repaint();
}

void Grid::SetCols(int n) {
  if (n < 0)
    return;
  cols_.resize(n);
  for (auto& r : rows_) r.cells.resize(n);
  fixedCols_ = std::min(fixedCols_, n);
  if (col_ >= n || colSel_ >= n)
    Select(row_, std::min(col_, n - 1), rowSel_, std::min(col_, n - 1));
  repaint();
}

void Grid::SetFixedRows(int n) {
  if (n < 0 || n > Rows())
    return;
  fixedRows_ = n;
  repaint();
}

void Grid::SetFixedCols(int n) {
  if (n < 0 || n > Cols())
    return;
  fixedCols_ = n;
  repaint();
}

int Grid::ColWidth(int col) const {
  if (!validCol(col))
    return 0;
  return cols_[col].width < 0 ? kDefaultColWidth : cols_[col].width;
}

void Grid::SetColWidth(int col, int width) {
  if (validCol(col)) {
    cols_[col].width = width;
    repaint();
  }
}

int Grid::RowHeight(int row) const {
  if (!validRow(row))
    return 0;
  return rows_[row].height < 0 ? kDefaultRowHeight : rows_[row].height;
}

void Grid::SetRowHeight(int row, int height) {
  if (validRow(row)) {
    rows_[row].height = height;
    repaint();
  }
}

void Grid::SetRowHidden(int row, bool hidden) {
  if (validRow(row)) {
    rows_[row].hidden = hidden;
    repaint();
  }
}

void Grid::SetRowData(int row, std::int64_t data) {
  if (validRow(row))
    rows_[row].data = data;
}

void Grid::SetColData(int col, std::int64_t data) {
  if (validCol(col))
    cols_[col].data = data;
}

void Grid::SetColDataType(int col, int type) {
  if (validCol(col)) {
    cols_[col].dataType = type;
    repaint();
  }
}

void Grid::SetColComboList(int col, std::string list) {
  if (validCol(col)) {
    cols_[col].comboList = std::move(list);
    cols_[col].keyTexts.reset();
  }
}

void Grid::SetColAlignment(int col, int alignment) {
  if (validCol(col)) {
    cols_[col].alignment = alignment;
    repaint();
  }
}

void Grid::AddItem(const std::string& text, int row) {
  RowInfo info{std::vector<CellData>(cols_.size())};
  std::size_t start = 0;
  for (std::size_t c = 0; c < cols_.size(); ++c) {
    std::size_t tab = text.find('\t', start);
    info.cells[c].text = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    if (tab == std::string::npos)
      break;
    start = tab + 1;
  }
  if (row < 0 || row > Rows())
    row = Rows();
  rows_.insert(rows_.begin() + row, std::move(info));
  followAdded(row, Rows());
  repaint();
}

void Grid::AddItems(int count, int row) {
  if (count <= 0)
    return;
  if (row < 0 || row > Rows())
    row = Rows();
  const int before = Rows();
  rows_.insert(rows_.begin() + row, static_cast<std::size_t>(count), RowInfo{std::vector<CellData>(cols_.size())});
  for (int i = 0; i < count; ++i) followAdded(row + i, before + i + 1);
  repaint();
}

void Grid::RemoveItem(int row) {
  if (!validRow(row))
    return;
  rows_.erase(rows_.begin() + row);
  followRemoved(row, Rows());
  repaint();
}

void Grid::RemoveItems(int count, int row) {
  if (!validRow(row) || count <= 0)
    return;
  const int before = Rows();
  const int n = std::min(count, before - row);
  rows_.erase(rows_.begin() + row, rows_.begin() + row + n);
  for (int i = 1; i <= n; ++i) followRemoved(row, before - i);
  repaint();
}

void Grid::RenewRow(int row) {
  if (!validRow(row))
    return;
  const int n = Rows();
  followAdded(row + 1, n + 1);
  followRemoved(row, n);
  followAdded(row, n + 1);
  followRemoved(row + 1, n);
  rows_[static_cast<std::size_t>(row)] = RowInfo{std::vector<CellData>(cols_.size())};
  repaint();
}

void Grid::followAdded(int row, int rows) {
  if (row <= row_ && row_ >= fixedRows_ && rows > 1) {
    ++row_;
    ++rowSel_;
  }
}

void Grid::followRemoved(int row, int rows) {
  if (row < row_)
    --row_;
  row_ = std::clamp(row_, 0, std::max(0, rows - 1));
  rowSel_ = std::clamp(rowSel_ - (row < rowSel_ ? 1 : 0), 0, std::max(0, rows - 1));
}

void Grid::SetRowPosition(int row, int newRow) {
  if (!validRow(row) || !validRow(newRow) || row == newRow)
    return;
  RowInfo moved = std::move(rows_[row]);
  rows_.erase(rows_.begin() + row);
  rows_.insert(rows_.begin() + newRow, std::move(moved));
  repaint();
}

std::string Grid::TextMatrix(int row, int col) const {
  return validCell(row, col) ? rows_[row].cells[col].text : std::string();
}

void Grid::SetTextMatrix(int row, int col, std::string text) {
  if (!validCell(row, col))
    return;
  rows_[row].cells[col].text = std::move(text);
  repaint();
}

std::string Grid::Cell(int setting, int row, int col) const {
  if (!validCell(row, col))
    return {};
  const CellData& cell = rows_[row].cells[col];
  switch (setting) {
    case cellSetting::Text:
      return cell.text;
    case cellSetting::Alignment:
      return std::to_string(cell.alignment < 0 ? cols_[col].alignment : cell.alignment);
    case cellSetting::Checked:
      return std::to_string(cell.checked);
    case cellSetting::BackColor:
      return std::to_string(cell.back.value_or(0xFFFFFF));
    case cellSetting::ForeColor:
      return std::to_string(cell.fore.value_or(0));
    case cellSetting::FontBold:
      return cell.bold ? "1" : "0";
    case cellSetting::TextDisplay:
      return displayText(row, col);
    case cellSetting::Data:
      return std::to_string(cell.data);
    default:
      return {};
  }
}

void Grid::setCellValue(CellData& cell, int setting, const std::string& value) {
  switch (setting) {
    case cellSetting::Text:
      cell.text = value;
      break;
    case cellSetting::Alignment:
      cell.alignment = static_cast<int>(toNumber(value));
      break;
    case cellSetting::Checked:
      cell.checked = static_cast<int>(toNumber(value));
      break;
    case cellSetting::BackColor:
      cell.back = value.empty() ? std::nullopt : std::optional<int>(static_cast<int>(toNumber(value)));
      break;
    case cellSetting::ForeColor:
      cell.fore = value.empty() ? std::nullopt : std::optional<int>(static_cast<int>(toNumber(value)));
      break;
    case cellSetting::FontBold:
      cell.bold = toNumber(value) != 0;
      break;
    case cellSetting::Data:
      cell.data = toNumber(value);
      break;
    default:
      break;  // display text and unknown settings are read-only
  }
}

void Grid::SetCell(int setting, int row1, int col1, int row2, int col2, const std::string& value) {
  if (row2 < row1)
    std::swap(row1, row2);
  if (col2 < col1)
    std::swap(col1, col2);
  for (int r = std::max(row1, 0); r <= std::min(row2, Rows() - 1); ++r)
    for (int c = std::max(col1, 0); c <= std::min(col2, Cols() - 1); ++c)
      setCellValue(rows_[r].cells[c], setting, value);
  repaint();
}

void Grid::SetCell(int setting, int row1, int col1, int row2, int col2, std::int64_t value) {
  SetCell(setting, row1, col1, row2, col2, std::to_string(value));
}

std::optional<int> Grid::cellBackColor(int row, int col) const {
  return validCell(row, col) ? rows_[row].cells[col].back : std::nullopt;
}

std::optional<int> Grid::cellForeColor(int row, int col) const {
  return validCell(row, col) ? rows_[row].cells[col].fore : std::nullopt;
}

std::string Grid::displayText(int row, int col) const {
  const std::string& text = rows_[row].cells[col].text;
  if (row < fixedRows_)
    return text;
  const ColInfo& info = cols_[col];
  if (info.comboList.empty() || info.comboList == "...")
    return text;
  if (!info.keyTexts) {
    auto keyTexts = std::make_shared<std::unordered_map<std::string, std::string>>();
    for (auto& entry : listEntries(col))
      if (!entry.key.empty())
        keyTexts->emplace(std::move(entry.key), std::move(entry.text));
    info.keyTexts = std::move(keyTexts);
  }
  const auto found = info.keyTexts->find(text);
  return found == info.keyTexts->end() ? text : found->second;
}

std::vector<Grid::ListEntry> Grid::listEntries(int col) const {
  std::vector<ListEntry> entries;
  if (!validCol(col))
    return entries;
  const std::string& list = cols_[col].comboList;
  if (list.empty() || list == "...")
    return entries;
  std::size_t start = list[0] == '|' ? 1 : 0;
  while (start <= list.size()) {
    std::size_t bar = list.find('|', start);
    std::string item = list.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!item.empty() && item[0] == '#') {
      std::size_t semi = item.find(';');
      entries.push_back(semi == std::string::npos ? ListEntry{item.substr(1), item.substr(1)}
                                                  : ListEntry{item.substr(1, semi - 1), item.substr(semi + 1)});
    } else {
      entries.push_back({{}, item});
    }
    if (bar == std::string::npos)
      break;
    start = bar + 1;
  }
  return entries;
}

bool Grid::listEditable(int col) const {
  std::string list = ColComboList(col);
  return list.empty() || list == "..." || list[0] == '|';
}

void Grid::Select(int row1, int col1, int row2, int col2) {
  auto clampRow = [this](int r) { return std::clamp(r, 0, std::max(0, Rows() - 1)); };
  auto clampCol = [this](int c) { return std::clamp(c, 0, std::max(0, Cols() - 1)); };
  row1 = clampRow(row1), row2 = clampRow(row2), col1 = clampCol(col1), col2 = clampCol(col2);
  // A selection made while the editor is open ends the edit first (ValidateEdit,
  // AfterEdit, then SelChange), the current cell selected again included; a
  // refused validation keeps the editor and the cursor.
  if (editing_ && !commitEdit())
    return;
  if (row1 == row_ && col1 == col_ && row2 == rowSel_ && col2 == colSel_)
    return;
  const bool entered = row1 != row_ || col1 != col_;
  row_ = row1, col_ = col1, rowSel_ = row2, colSel_ = col2;
  repaint();
  on.SelChange();
  // Unless a SelChange listener moved on already (and announced that move).
  if (entered && row_ == row1 && col_ == col1)
    on.EnterCell();
}

void Grid::GetSelection(int& row1, int& col1, int& row2, int& col2) const {
  row1 = std::min(row_, rowSel_), row2 = std::max(row_, rowSel_);
  col1 = std::min(col_, colSel_), col2 = std::max(col_, colSel_);
}

int Grid::pageRows() const {
  int fixed = 0;
  for (int r = 0; r < fixedRows_; ++r) fixed += RowHeight(r);
  int rows = (Height() - fixed) / kDefaultRowHeight;
  return std::max(1, rows);
}

void Grid::ShowCell(int row, int col) {
  (void)col;
  if (!validRow(row) || row < fixedRows_)
    return;
  if (row < topRow_)
    topRow_ = row;
  else if (row >= topRow_ + pageRows())
    topRow_ = row - pageRows() + 1;
  repaint();
}

void Grid::SetEditText(std::string text) {
  editText_ = std::move(text);
  editSelStart_ = static_cast<int>(editText_.size());
  editSelLength_ = 0;
  repaint();
}

void Grid::SetEditSelStart(int v) {
  editSelStart_ = std::clamp<int>(v, 0, editText_.size());
  editSelLength_ = 0;
  repaint();
}

void Grid::SetEditSelLength(int v) {
  editSelLength_ = std::clamp<int>(v, 0, editText_.size() - editSelStart_);
  repaint();
}

void Grid::SetRedraw(bool v) {
  redraw_ = v;
  if (v)
    repaint();
}

void Grid::AutoSize(int col1, int col2) {
  constexpr int kCharWidth = 105;  // seven pixels, the width of an average character
  constexpr int kPadding = 120;
  for (int c = std::max(0, col1); c <= std::min(col2, Cols() - 1); ++c) {
    std::size_t longest = 0;
    for (int r = 0; r < Rows(); ++r) longest = std::max(longest, displayText(r, c).size());
    cols_[c].width = static_cast<int>(longest) * kCharWidth + kPadding;
  }
  repaint();
}

void Grid::SetSort(int how) {
  int r1, c1, r2, c2;
  GetSelection(r1, c1, r2, c2);
  if (r1 == r2) {
    r1 = fixedRows_;
    r2 = Rows() - 1;
  }
  if (r1 >= r2 || !validRow(r1) || !validRow(r2))
    return;
  auto compare = [&](const RowInfo& a, const RowInfo& b) {
    for (int c = c1; c <= c2; ++c) {
      const std::string& x = a.cells[c].text;
      const std::string& y = b.cells[c].text;
      int order = 0;
      auto nx = numberOf(x), ny = numberOf(y);
      switch (how) {
        case gridCodes::SortGenericAscending:
        case gridCodes::SortGenericDescending:
          order = nx && ny ? (*nx < *ny ? -1 : *nx > *ny) : compareNoCase(x, y);
          break;
        case gridCodes::SortNumericAscending:
        case gridCodes::SortNumericDescending: {
          double dx = nx.value_or(0), dy = ny.value_or(0);
          order = dx < dy ? -1 : dx > dy;
          break;
        }
        case gridCodes::SortStringNoCaseAscending:
        case gridCodes::SortStringNoCaseDescending:
          order = compareNoCase(x, y);
          break;
        default:
          order = x.compare(y) < 0 ? -1 : x.compare(y) > 0;
          break;
      }
      if (how % 2 == 0)
        order = -order;
      if (order != 0)
        return order < 0;
    }
    return false;
  };
  std::stable_sort(rows_.begin() + r1, rows_.begin() + r2 + 1, compare);
  repaint();
}

void Grid::PrintGrid(const std::string& docName) {
  PrintDocument doc;
  doc.title = docName;
  GridSnapshot snap;
  snap.fixedRows = fixedRows_;
  for (int c = 0; c < Cols(); ++c) snap.colWidths.push_back(ColWidth(c));
  for (int r = 0; r < Rows(); ++r) {
    if (rows_[r].hidden)
      continue;
    std::vector<std::string> cells;
    for (int c = 0; c < Cols(); ++c) cells.push_back(displayText(r, c));
    snap.cells.push_back(std::move(cells));
  }
  doc.pages.push_back(PrintPage{{}, {std::move(snap)}});
  services().print(doc);
}

int Grid::cellLeft(int col) const {
  int x = 0;
  for (int c = 0; c < col && c < Cols(); ++c) x += ColWidth(c);
  return x;
}

int Grid::cellTop(int row) const {
  int y = 0;
  for (int r = 0; r < row && r < Rows(); ++r) {
    if (r >= fixedRows_ && (r < topRow_ || rows_[r].hidden))
      continue;
    y += RowHeight(r);
  }
  return y;
}

bool Grid::RowIsVisible(int row) const {
  if (!validRow(row) || rows_[row].hidden || (row >= fixedRows_ && row < topRow_))
    return false;
  int bottom = Height();
  if ((scrollBars_ & 1) && cellLeft(Cols()) > Width())
    bottom -= services().screen().hScrollHeight;
  return cellTop(row) + RowHeight(row) <= bottom;
}

int Grid::rowAt(int y) const {
  for (int r = 0; r < Rows(); ++r) {
    if (r >= fixedRows_ && (r < topRow_ || rows_[r].hidden))
      continue;
    if (y < RowHeight(r))
      return r;
    y -= RowHeight(r);
  }
  return -1;
}

int Grid::colAt(int x) const {
  for (int c = 0; c < Cols(); ++c) {
    if (x < ColWidth(c))
      return c;
    x -= ColWidth(c);
  }
  return -1;
}

// The editor and the user's input.

bool Grid::editableCell(int row, int col) const {
  return editable_ != gridCodes::EditableNone && Enabled() && row >= fixedRows_ && col >= fixedCols_ &&
         validCell(row, col) && !rows_[row].hidden;
}

bool Grid::beginEdit(std::string text) {
  if (editing_ || !editableCell(row_, col_))
    return false;
  const int row = row_, col = col_;
  bool cancel = false;
  on.BeforeEdit(row, col, cancel);
  if (cancel)
    return false;
  on.StartEdit(row, col, cancel);
  if (cancel || editing_)
    return false;
  editing_ = true;
  listOpen_ = !listEntries(col).empty();
  SetEditText(std::move(text));
  return true;
}

bool Grid::commitEdit() {
  const int row = row_, col = col_;
  bool cancel = false;
  ++validations_;
  on.ValidateEdit(row, col, cancel);
  if (cancel || !editing_)
    return false;
  std::string value = editText_;
  for (const auto& entry : listEntries(col)) {
    if (entry.text == value) {
      if (!entry.key.empty())
        value = entry.key;
      break;
    }
  }
  closeEditor();
  if (validCell(row, col))
    rows_[row].cells[col].text = std::move(value);
  repaint();
  on.AfterEdit(row, col);
  return true;
}

void Grid::closeEditor() {
  editing_ = false;
  listOpen_ = false;
  editText_.clear();
  editSelStart_ = editSelLength_ = 0;
  repaint();
}

void Grid::toggleCheck() {
  const int row = row_, col = col_;
  if (!editableCell(row, col))
    return;
  bool cancel = false;
  on.BeforeEdit(row, col, cancel);
  if (!cancel)
    on.StartEdit(row, col, cancel);
  if (!cancel)
    on.ValidateEdit(row, col, cancel);
  if (cancel)
    return;
  int& checked = rows_[row].cells[col].checked;
  checked = checked == 1 ? 2 : 1;
  repaint();
  on.AfterEdit(row, col);
}

void Grid::insertInEditor(char c) {
  if (!listEntries(col_).empty() && !listEditable(col_))
    return;  // a drop-down list only takes a pick
  std::string text = editText_;
  if (c == '\b') {
    if (editSelLength_ > 0)
      text.erase(editSelStart_, editSelLength_);
    else if (editSelStart_ > 0)
      text.erase(--editSelStart_, 1);
    editText_ = std::move(text);
    editSelLength_ = 0;
    repaint();
    return;
  }
  text.erase(editSelStart_, editSelLength_);
  if (editMaxLength_ > 0 && static_cast<int>(text.size()) >= editMaxLength_)
    return;
  text.insert(text.begin() + editSelStart_, c);
  editText_ = std::move(text);
  ++editSelStart_;
  editSelLength_ = 0;
  listOpen_ = false;
  repaint();
}

void Grid::typeKey(int keyAscii) {
  if (!Enabled())
    return;
  if (editing_) {
    on.KeyPressEdit(row_, col_, keyAscii);
    if (keyAscii == '\b' || keyAscii >= 32)
      insertInEditor(static_cast<char>(keyAscii));
    return;
  }
  on.KeyPress(keyAscii);
  if (keyAscii < 32)
    return;
  if (ColDataType(col_) == gridCodes::DataTypeBoolean) {
    if (keyAscii == ' ')
      toggleCheck();
    return;
  }
  if (!beginEdit({}))
    return;
  on.KeyPressEdit(row_, col_, keyAscii);
  if (keyAscii >= 32)
    insertInEditor(static_cast<char>(keyAscii));
}

void Grid::pressKey(int keyCode, int shiftMask) {
  if (!Enabled())
    return;
  if (editing_) {
    const unsigned validated = validations_;
    on.KeyDownEdit(row_, col_, keyCode, shiftMask);
    if (!editing_ || validations_ != validated)
      return;  // a listener ended the edit (by moving the cursor) or tried to and was refused
    switch (keyCode) {
      case keys::Return:
        commitEdit();
        break;
      case keys::Tab:
        if (commitEdit())
          moveCursor(keys::Tab, shiftMask);
        break;
      case keys::Escape:
        closeEditor();
        break;
      case keys::Left:
        SetEditSelStart(editSelStart_ - 1);
        break;
      case keys::Right:
        SetEditSelStart(editSelStart_ + 1);
        break;
      case keys::Home:
        SetEditSelStart(0);
        break;
      case keys::End:
        SetEditSelStart(static_cast<int>(editText_.size()));
        break;
      case keys::Delete:
        if (editSelStart_ < static_cast<int>(editText_.size()) && listEditable(col_)) {
          editText_.erase(editSelStart_, std::max(1, editSelLength_));
          editSelLength_ = 0;
          repaint();
        }
        break;
      default:
        break;
    }
    return;
  }
  on.KeyDown(keyCode, shiftMask);
  switch (keyCode) {
    case 0:
      return;
    case keys::F2:
      if (ColDataType(col_) != gridCodes::DataTypeBoolean)
        beginEdit(displayText(row_, col_));
      return;
    default:
      moveCursor(keyCode, shiftMask);
  }
}

int Grid::nextVisibleRow(int from, int step) const {
  for (int r = from + step; r >= fixedRows_ && r < Rows(); r += step)
    if (!rows_[r].hidden)
      return r;
  return from;
}

void Grid::moveCursor(int keyCode, int shiftMask) {
  // Tab moves right and Shift+Tab left; Shift with the other keys grows the selection.
  const bool extend = (shiftMask & shift::Shift) && keyCode != keys::Tab;
  int row = extend ? rowSel_ : row_;
  int col = extend ? colSel_ : col_;
  switch (keyCode) {
    case keys::Up:
      row = nextVisibleRow(row, -1);
      break;
    case keys::Down:
      row = nextVisibleRow(row, 1);
      break;
    case keys::Left:
      col = std::max(fixedCols_, col - 1);
      break;
    case keys::Right:
      col = std::min(Cols() - 1, col + 1);
      break;
    case keys::Tab:
      col = (shiftMask & shift::Shift) ? std::max(fixedCols_, col - 1) : std::min(Cols() - 1, col + 1);
      break;
    case keys::Home:
      col = fixedCols_;
      if (shiftMask & shift::Ctrl)
        row = nextVisibleRow(fixedRows_ - 1, 1);
      break;
    case keys::End:
      col = Cols() - 1;
      if (shiftMask & shift::Ctrl)
        row = nextVisibleRow(Rows(), -1);
      break;
    case keys::PageUp:
    case keys::PageDown:
      for (int i = 0; i < pageRows(); ++i) row = nextVisibleRow(row, keyCode == keys::PageUp ? -1 : 1);
      break;
    default:
      return;
  }
  if (extend)
    Select(row_, col_, row, col);
  else
    Select(row, col, row, col);
  ShowCell(row, col);
}

void Grid::clickCell(int row, int col, int shiftMask, int button) {
  if (!Enabled() || !validCell(row, col))
    return;
  mouseRow_ = row, mouseCol_ = col;
  const int x = cellLeft(col) + ColWidth(col) / 2, y = cellTop(row) + RowHeight(row) / 2;
  on.MouseDown(button, shiftMask, x, y);
  if (editing_ && (row != row_ || col != col_) && !commitEdit()) {
    on.MouseUp(button, shiftMask, x, y);
    return;
  }
  if (button == buttons::Left && row >= fixedRows_ && col >= fixedCols_) {
    if (shiftMask & shift::Shift)
      Select(row_, col_, row, col);
    else
      Select(row, col, row, col);
    if (ColDataType(col) == gridCodes::DataTypeBoolean)
      toggleCheck();
    else if (editable_ == gridCodes::EditableKeyboardMouse && !editing_ && !listEntries(col).empty())
      beginEdit(displayText(row, col));
  }
  on.MouseUp(button, shiftMask, x, y);
  on.Click();
}

void Grid::dblClickCell(int row, int col) {
  clickCell(row, col);
  on.DblClick();
  if (row == row_ && col == col_ && !editing_ && ColDataType(col) != gridCodes::DataTypeBoolean)
    beginEdit(displayText(row, col));
}

void Grid::dragSelect(int row1, int col1, int row2, int col2) {
  if (!Enabled() || !validCell(row1, col1) || !validCell(row2, col2))
    return;
  mouseRow_ = row1, mouseCol_ = col1;
  on.MouseDown(buttons::Left, 0, cellLeft(col1), cellTop(row1));
  Select(row1, col1, row1, col1);
  mouseRow_ = row2, mouseCol_ = col2;
  on.MouseMove(buttons::Left, 0, cellLeft(col2), cellTop(row2));
  Select(row1, col1, row2, col2);
  on.MouseUp(buttons::Left, 0, cellLeft(col2), cellTop(row2));
  on.Click();
}

void Grid::pickListItem(int index) {
  auto entries = listEntries(col_);
  if (index < 0 || index >= static_cast<int>(entries.size()))
    return;
  if (!editing_ && !beginEdit(displayText(row_, col_)))
    return;
  SetEditText(entries[index].text);
  listOpen_ = false;
  commitEdit();
}

void Grid::clickCellButton() {
  if (hasCellButton(col_) && editableCell(row_, col_))
    on.CellButtonClick(row_, col_);
}

void Grid::dragColumnBorder(int col, int width) {
  if (!validCol(col) || width < 0)
    return;
  bool cancel = false;
  on.BeforeUserResize(-1, col, cancel);
  if (cancel)
    return;
  SetColWidth(col, width);
  on.AfterUserResize(-1, col);
}

void Grid::dragRowBorder(int row, int height) {
  if (!validRow(row) || row < fixedRows_ || height < 0)
    return;
  bool cancel = false;
  on.BeforeUserResize(row, -1, cancel);
  if (cancel)
    return;
  SetRowHeight(row, height);
  on.AfterUserResize(row, -1);
}

}  // namespace platform::ui
