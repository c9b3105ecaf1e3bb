#include "Orin/Application/lifecycle/SetNames.h"

#include <algorithm>
#include <cctype>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/global/Global.h"

namespace orin::editor {

using detail::Member;

namespace {
constexpr std::string_view kSetNamesModule = "SetNames";

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The set's kind and name when the table is a named set table; type 0 otherwise.
std::pair<int32_t, std::string> KindAndName(const orin::model::TablePtr& table) {
  if (!table)
    return {0, {}};
  const auto type = static_cast<int32_t>(table->TableType());
  auto* multi = dynamic_cast<orin::model::IMultiTable*>(table.get());
  if (type < 39 || !multi)
    return {0, {}};
  return {type, multi->Name()};
}
}  // namespace

const std::vector<int32_t>& SetNames::IndexedTypes() {
  static const std::vector<int32_t> types{40, 41, 42, 44, 45, 46, 47, 43, 39, 48, 49, 54, 55, 53, 52, 57, 58};
  return types;
}

SetNames::SetNames() {
  TraceFilter().IncrementCount("SetNames");
}

SetNames::~SetNames() {
  TraceFilter().DecrementCount("SetNames");
}

bool SetNames::Belongs(int32_t eTableType) const {
  return std::find(types_.begin(), types_.end(), eTableType) != types_.end();
}

void SetNames::Add(const std::string& name, int32_t type) {
  ++index_[Upper(name)][type];
}

void SetNames::Remove(const std::string& name, int32_t type) {
  auto it = index_.find(Upper(name));
  if (it == index_.end())
    return;
  auto holder = it->second.find(type);
  if (holder != it->second.end() && --holder->second <= 0)
    it->second.erase(holder);
  if (it->second.empty())
    index_.erase(it);
}

void SetNames::Populate(const std::shared_ptr<orin::model::Document>& oDoc) {
  Member(kSetNamesModule, "Sub Populate", [&] {
    added_ = {};
    deleted_ = {};
    doc_ = oDoc;
    if (oDoc) {
      added_ = oDoc->Events().OnTableAdded.Connect(
          [this](const orin::model::TablePtr& t, orin::model::EventSources) { Doc_OnTableAdded(t); });
      deleted_ = oDoc->Events().OnTableDeleted.Connect(
          [this](const orin::model::TablePtr& t, orin::model::EventSources) { Doc_OnTableDeleted(t); });
    }
    types_ = IndexedTypes();
    for (int32_t type : types_) AddNamesOfTableType(type);
  });
}

void SetNames::AddNamesOfTableType(int32_t eTableType) {
  Member(kSetNamesModule, "Sub AddNamesOfTableType", [&] {
    auto doc = doc_.lock();
    if (!doc)
      return;
    if (auto names = doc->TableNames(eTableType))
      for (const auto& name : *names) Add(name, eTableType);
  });
}

void SetNames::Doc_OnTableAdded(const orin::model::TablePtr& oTable) {
  Member(kSetNamesModule, "Sub Doc_OnTableAdded", [&] {
    auto [type, name] = KindAndName(oTable);
    if (type != 0 && Belongs(type))
      Add(name, type);
  });
}

void SetNames::Doc_OnTableDeleted(const orin::model::TablePtr& oTable) {
  Member(kSetNamesModule, "Sub Doc_OnTableDeleted", [&] {
    auto [type, name] = KindAndName(oTable);
    if (type != 0 && Belongs(type))
      Remove(name, type);
  });
}

bool SetNames::IsNameInUse(const std::string& sName, bool bShowMsgBox) {
  bool inUse = false;
  Member(kSetNamesModule, "Function IsNameInUse", [&] {
    auto it = index_.find(Upper(sName));
    if (it == index_.end())
      return;
    inUse = true;
    if (!bShowMsgBox)
      return;
    int32_t first = it->second.begin()->first;
    for (int32_t type : IndexedTypes())
      if (it->second.contains(type)) {
        first = type;
        break;
      }
    const std::string typeName = orin::model::Global::TableTypeString(first);
    const char lead = typeName.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(typeName[0])));
    const std::string article = std::string("AEIOU").find(lead) != std::string::npos ? "an " : "a ";
    modGlobal::MsgBoxAndLog(
        "\"" + sName + "\" already exists as " + article + typeName + " table.\r\nPlease specify another name.",
        modGlobal::vbExclamation | modGlobal::vbOKOnly, std::string("Duplicate Set Table Name"));
  });
  return inUse;
}

}  // namespace orin::editor
