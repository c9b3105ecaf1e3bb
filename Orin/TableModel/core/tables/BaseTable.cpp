#include "Orin/TableModel/core/tables/BaseTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/ContentGeneration.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/CodeStrings.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {
namespace {

std::string RowText(const char* what, const std::shared_ptr<IRow>& row) {
  return std::string(what) + TableInfoString(row->GetTable()) + " Row.Id=" + std::to_string(row->Id());
}

}  // namespace

void BaseTable::AddRow(const std::shared_ptr<ITable>& table, const RowPtr& row, EventSources eventSource,
                       const RowPtr& before, const RowPtr& after) {
  if (!row)
    throw std::invalid_argument("Object variable not set");
  trace::Assert(!before || !after, "Both oBefore and oAfter are not Nothing");
  if (trace::MessagesOn())
    trace::AddMessage(RowText("Add Row ", row), trace::Icon_Object, 2);
  row->SetTable(table);
  const int32_t id = row->Id();
  if (id == 0 || index_.count(id))
    throw std::invalid_argument("This key is already associated with an element");
  auto where = rows_.end();
  if (before || after) {
    auto it = index_.find((before ? before : after)->Id());
    if (it == index_.end())
      throw std::invalid_argument("Invalid procedure call or argument");
    where = before ? it->second : std::next(it->second);
  }
  index_[id] = rows_.insert(where, row);
  Invalidate();
  if (AnyNamesFiled())
    File(row);
  row->OnAdd();
  if (auto document = GetDocument())
    document->OnRowAdded(row, eventSource);
}

void BaseTable::DeleteRow(const RowPtr& row, EventSources eventSource) {
  if (!row)
    throw std::invalid_argument("Object variable not set");
  if (trace::MessagesOn())
    trace::AddMessage(RowText("Delete Row ", row), trace::Icon_Object, 2);
  auto it = index_.find(row->Id());
  if (it == index_.end() || *it->second != row) {
    trace::Assert(false, "Row not found: " + RowText("Delete Row ", row));
    return;
  }
  rows_.erase(it->second);
  index_.erase(it);
  Invalidate();
  if (AnyNamesFiled())
    Unfile(row->Id());
  if (auto document = GetDocument())
    document->OnRowDeleted(row, eventSource);
  row->OnDelete();
}

BaseTable::RowPtr BaseTable::GetRow(int32_t id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : *it->second;
}

BaseTable::RowPtr BaseTable::Item(const Value& key) const {
  if (key.IsText()) {
    // Only the exact decimal text of an Id is a key ("0123" is not).
    auto id = DecimalKey(key.Text());
    return id ? GetRow(*id) : nullptr;
  }
  if (!key.IsNumber())
    return nullptr;
  double position = key.Number();
  if (position < 1 || position > Count() || position != static_cast<int64_t>(position))
    return nullptr;
  return Positions()[static_cast<size_t>(position) - 1];
}

void BaseTable::Invalidate() {
  // The cache holds the rows too: a deleted row must not live on in it.
  positions_.clear();
  positionsValid_ = false;
  ContentChanged();
}

const std::vector<BaseTable::RowPtr>& BaseTable::Positions() const {
  if (!positionsValid_) {
    positions_.assign(rows_.begin(), rows_.end());
    positionsValid_ = true;
  }
  return positions_;
}

namespace {

// A name as the case-blind lookups compare it: each byte made upper case by std::toupper.
std::string Folded(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

void Drop(std::unordered_map<std::string, std::vector<BaseTable::RowPtr>>& rowsByName, const std::string& name,
          int32_t id) {
  auto named = rowsByName.find(name);
  if (named == rowsByName.end())
    return;
  auto& rows = named->second;
  std::erase_if(rows, [id](const BaseTable::RowPtr& r) { return r->Id() == id; });
  if (rows.empty())
    rowsByName.erase(named);
}

}  // namespace

void BaseTable::File(const RowPtr& row) const {
  auto name = row->Name();
  if (namesFiled_)
    byName_[name].push_back(row);
  if (foldedFiled_)
    byFolded_[Folded(name)].push_back(row);
  nameOf_[row->Id()] = std::move(name);
}

void BaseTable::Unfile(int32_t id) const {
  auto it = nameOf_.find(id);
  if (it == nameOf_.end())
    return;
  if (namesFiled_)
    Drop(byName_, it->second, id);
  if (foldedFiled_)
    Drop(byFolded_, Folded(it->second), id);
  nameOf_.erase(it);
}

BaseTable::RowPtr BaseTable::Named(const std::string& name) const {
  if (!namesFiled_) {
    // The rows' names as filed already by the other index, or read now.
    const bool known = foldedFiled_;
    namesFiled_ = true;
    for (const auto& row : rows_) {
      if (known)
        byName_[nameOf_[row->Id()]].push_back(row);
      else
        File(row);
    }
  }
  auto it = byName_.find(name);
  if (it == byName_.end())
    return nullptr;
  if (it->second.size() == 1)
    return it->second.front();
  // A name several rows share: the first of them in table order.
  for (const auto& row : rows_) {
    if (auto filed = nameOf_.find(row->Id()); filed != nameOf_.end() && filed->second == name)
      return row;
  }
  return nullptr;
}

BaseTable::RowPtr BaseTable::NamedIgnoringCase(const std::string& name) const {
  if (!foldedFiled_) {
    const bool known = namesFiled_;
    foldedFiled_ = true;
    for (const auto& row : rows_) {
      if (known)
        byFolded_[Folded(nameOf_[row->Id()])].push_back(row);
      else
        File(row);
    }
  }
  const std::string folded = Folded(name);
  auto it = byFolded_.find(folded);
  if (it == byFolded_.end())
    return nullptr;
  if (it->second.size() == 1)
    return it->second.front();
  for (const auto& row : rows_) {
    if (auto filed = nameOf_.find(row->Id()); filed != nameOf_.end() && Folded(filed->second) == folded)
      return row;
  }
  return nullptr;
}

void BaseTable::Renamed(const RowPtr& row) {
  if (!AnyNamesFiled() || !row)
    return;
  auto it = index_.find(row->Id());
  if (it == index_.end() || *it->second != row)
    return;
  auto filed = nameOf_.find(row->Id());
  if (filed != nameOf_.end() && filed->second == row->Name())
    return;
  Unfile(row->Id());
  File(row);
}

BaseTable::RowPtr BaseTable::After(const IRow& row) const {
  auto it = index_.find(row.Id());
  if (it == index_.end() || it->second->get() != &row)
    return nullptr;
  auto next = std::next(it->second);
  return next == rows_.end() ? nullptr : *next;
}

void BaseTable::MoveToBottom(const RowPtr& row) {
  auto it = row ? index_.find(row->Id()) : index_.end();
  if (it == index_.end()) {
    trace::Assert(false, "Missing Row");
    return;
  }
  rows_.splice(rows_.end(), rows_, it->second);
  Invalidate();
}

BaseTable::RowPtr BaseTable::InitializeRow(const RowPtr& row, const std::shared_ptr<ITable>& table) {
  row->SetTable(table);
  return row;
}

void BaseTable::Shutdown() {
  for (auto& row : Rows()) row->OnDelete();
  rows_.clear();
  index_.clear();
  Invalidate();
  byName_.clear();
  byFolded_.clear();
  nameOf_.clear();
  namesFiled_ = false;
  foldedFiled_ = false;
  document_.reset();
}

}  // namespace orin::model
