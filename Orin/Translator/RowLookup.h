#pragma once
// Name-to-row and name-to-set indexes, each one hash map filled once: a lookup is a
// snapshot of the table (or the sets) when it was filled.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"

namespace orin::translator {

using orin::model::Value;

using orin::model::RowPtr;
using orin::model::TablePtr;

// Keys compare exactly: letter case, blanks and every other byte count.
class RowLookup {
 public:
  // Adds every row of `table`, in table order, that meets `criteria`; a later row of the
  // same name replaces the earlier.
  void Populate(const orin::model::ITable& table, int32_t propertyId, int32_t criteria = orin::model::CRIT_NONE);
  // Under the row's value of `propertyId` as text.
  void Add(const RowPtr& row, int32_t propertyId);
  // The row stored under exactly `name`, or nullptr.
  RowPtr Lookup(const std::string& name) const;
  size_t Size() const { return rows_.size(); }

 private:
  std::unordered_map<std::string, RowPtr> rows_;
};

// Keys are stored and looked up in upper case (the set files' ASCII rule).
class TableLookup {
 public:
  // Adds, in order, the set of `type` that each name gives, when it meets `criteria`.
  // A name that gives no set stops the filling there (traced).
  void Populate(const std::vector<std::string>& tableNames, int32_t type, orin::model::Document& document,
                int32_t criteria = orin::model::CRIT_NONE);
  void Add(const TablePtr& table, const std::string& name);
  TablePtr Lookup(const std::string& name) const;

 private:
  std::unordered_map<std::string, TablePtr> tables_;
};

}  // namespace orin::translator
