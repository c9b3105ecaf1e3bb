#pragma once

// The one name space of the open set's control-panel and master-control sets:
// a new set name is refused when a set of any indexed kind already holds it.
// Names compare ignoring letter case (set folders and the set files do), and
// each name counts its holders, so deleting one of two sets that share a name
// keeps the name taken. Fills itself from the document at every load and
// follows the document's table events. UI thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Signal.h"

namespace orin::editor {

class SetNames {
 public:
  // The indexed table types in their fixed order: the message names the first holder by it.
  static const std::vector<int32_t>& IndexedTypes();

  SetNames();
  ~SetNames();
  SetNames(const SetNames&) = delete;
  SetNames& operator=(const SetNames&) = delete;

  // Watches oDoc (ending the watch of the previous one) and indexes its set names.
  void Populate(const std::shared_ptr<orin::model::Document>& oDoc);
  // True when a set holds sName; with bShowMsgBox the "Duplicate Set Table Name" message comes first.
  bool IsNameInUse(const std::string& sName, bool bShowMsgBox = true);
  // The number of names in the index.
  int32_t Count() const { return static_cast<int32_t>(index_.size()); }
  void AddNamesOfTableType(int32_t eTableType);
  bool Belongs(int32_t eTableType) const;

 private:
  void Add(const std::string& name, int32_t type);
  void Remove(const std::string& name, int32_t type);
  void Doc_OnTableAdded(const orin::model::TablePtr& oTable);
  void Doc_OnTableDeleted(const orin::model::TablePtr& oTable);

  std::weak_ptr<orin::model::Document> doc_;
  orin::model::ScopedConnection added_, deleted_;
  // Upper-cased name → holders per table type.
  std::map<std::string, std::map<int32_t, int32_t>> index_;
  std::vector<int32_t> types_;
};

}  // namespace orin::editor
