// A row renamed in the sample set keeps every reference to it: each kind of row that
// another table refers to is renamed in turn, as a table view's Apply does it, and the
// referring rows still hold it, the set saves with the new name in every table, and the
// saved set reads back with each of those references in place and no new complaint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableCatalog.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/Translator/TranslationManager.h"
#include "Orin/Translator/test/TestSupport.h"

namespace orin::translator {
namespace {

namespace fs = std::filesystem;
using namespace orin::model;
using testing::ListenerLog;
using testing::SampleSets;

// One reference cell: the holder's table and instance, the column, and the row it names.
struct Reference {
  int32_t holderType;
  std::string instance;
  RowPtr holder;
  int32_t column;
  RowPtr target;
};

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Every reference cell of the described tables whose target has a name of its own.
std::vector<Reference> References(Document& document) {
  std::vector<Reference> found;
  const auto& catalog = TableCatalog::Standard();
  for (int32_t type = TABLE_FIRSTSINGLETON; type <= TABLE_LASTMULTITABLE; ++type) {
    const TableDescription* description = catalog.Description(type);
    if (!description)
      continue;
    std::vector<std::string> instances{""};
    if (IsMultiTableType(type))
      instances = document.TableNames(type).value_or(std::vector<std::string>{});
    for (const auto& instance : instances) {
      auto table = IsMultiTableType(type) ? document.Table(type, Value(instance)) : document.Table(type);
      if (!table)
        continue;
      for (const auto& row : table->Rows())
        for (const auto& column : description->columns) {
          if (column.hidden || (column.kind != ColumnKind::Row && column.kind != ColumnKind::Variant))
            continue;
          const Value value = row->GetValue(column.id);
          if (RowPtr target = value.Row(); target && target->GetTable())
            found.push_back({type, instance, row, column.id, target});
        }
    }
  }
  return found;
}

// The naming column of a row's table: its description's first column, a text.
int32_t NamingColumn(const IRow& row) {
  const TableDescription* d = TableCatalog::Standard().Description(row.GetTable()->TableType());
  if (!d || d->columns.empty() || d->columns.front().kind != ColumnKind::Text)
    return PROP_NONE;
  return d->columns.front().id;
}

// "holder type/instance/column -> target name" for each reference, as a sorted list.
std::multiset<std::string> Named(const std::vector<Reference>& references) {
  std::multiset<std::string> named;
  for (const auto& r : references)
    named.insert(std::to_string(r.holderType) + "/" + r.instance + "/" + std::to_string(r.column) + " -> " +
                 ToText(r.target->GetValue(NamingColumn(*r.target))));
  return named;
}

std::shared_ptr<Document> Read(const fs::path& folder, ListenerLog& log) {
  auto document = Document::Create();
  bool cancel = false;
  EXPECT_TRUE(TranslationManager::Create()->Import(document, folder, log.listener, cancel)) << folder;
  return document;
}

std::multiset<std::string> Complaints(const ListenerLog& log) {
  std::multiset<std::string> texts;
  for (const auto& m : log.messages)
    if (m.type != Message_Information)
      texts.insert(m.text);
  return texts;
}

TEST(RenameTest, EveryKindOfReferencedRowRenamedKeepsEveryReferenceThroughASaveAndARead) {
  SampleSets sets;
  ListenerLog firstLog;
  auto first = Read(sets.Studio(), firstLog);
  std::set<int32_t> kinds;
  for (const auto& r : References(*first))
    if (NamingColumn(*r.target) != PROP_NONE)
      kinds.insert(r.target->GetTable()->TableType());
  // At least these kinds: boards, switchers and their levels, logical inputs and outputs,
  // and the devices (panels and their machine-control entries).
  std::string found;
  for (int32_t kind : kinds) found += " " + std::to_string(kind);
  for (int32_t kind : {TABLE_NETWORKDESCRIPTION, TABLE_SWITCHERDESCRIPTION, TABLE_LOGICALINPUT, TABLE_LOGICALOUTPUT,
                       TABLE_SWITCHER, TABLE_KPDDEVICES, TABLE_MACHINECONTROL})
    EXPECT_TRUE(kinds.count(kind)) << "the sample set refers to no row of table type " << kind << "; it refers to"
                                   << found;

  for (int32_t kind : kinds) {
    SCOPED_TRACE("renamed rows of table type " + std::to_string(kind));
    ListenerLog log;
    auto document = Read(sets.Studio(), log);
    const auto before = Complaints(log);
    auto references = References(*document);
    // The rows of this kind that something refers to, each renamed once; rows sharing a
    // name (a board's redundant partner) take the same new name.
    std::map<std::string, std::string> renames;
    std::set<std::string> taken;
    auto targetTable = document->Table(kind);
    if (!targetTable)  // a named-set kind: its instances are renamed through their own rows
      continue;
    for (const auto& row : targetTable->Rows())
      if (int32_t naming = NamingColumn(*row); naming != PROP_NONE)
        taken.insert(Upper(ToText(row->GetValue(naming))));
    int counter = 0;
    std::vector<RowPtr> renamed;
    for (const auto& r : references) {
      if (r.target->GetTable()->TableType() != kind || NamingColumn(*r.target) == PROP_NONE)
        continue;
      if (std::find(renamed.begin(), renamed.end(), r.target) != renamed.end())
        continue;
      const int32_t naming = NamingColumn(*r.target);
      const std::string old = ToText(r.target->GetValue(naming));
      if (old.empty())
        continue;
      auto [at, fresh] = renames.emplace(Upper(old), std::string());
      if (fresh) {
        std::string name;
        do {
          const std::string tail = "Z" + std::to_string(counter++);
          name = old.size() > tail.size() ? old.substr(0, old.size() - tail.size()) + tail : tail;
        } while (taken.count(Upper(name)));
        taken.insert(Upper(name));
        at->second = name;
      }
      // As a table view's Apply writes an edited row: the value, then the row's update.
      r.target->SetValue(naming, Value(at->second));
      r.target->Update(EVENTSOURCE_TABLEVIEW);
      renamed.push_back(r.target);
    }
    ASSERT_FALSE(renamed.empty());
    // Every referring cell still holds its row.
    for (const auto& r : references)
      EXPECT_EQ(r.holder->GetValue(r.column).Row(), r.target)
          << "table type " << r.holderType << " " << r.instance << " column " << r.column << " lost "
          << ToText(r.target->GetValue(NamingColumn(*r.target)));
    const auto expected = Named(references);

    const fs::path saved = sets.Root() / ("RENAMED" + std::to_string(kind));
    bool cancel = false;
    ListenerLog saveLog;
    ASSERT_TRUE(TranslationManager::Create()->Export(document, saved, sets.Studio(), saveLog.listener, cancel));
    EXPECT_TRUE(Complaints(saveLog).empty()) << *Complaints(saveLog).begin();

    ListenerLog againLog;
    auto again = Read(saved, againLog);
    EXPECT_EQ(Named(References(*again)), expected);
    // The complaints of the first reading, in the new names, and no other.
    std::multiset<std::string> renamedBefore;
    for (std::string text : before) {
      for (const auto& [oldUpper, name] : renames)
        for (std::size_t p = 0; (p = Upper(text).find("\"" + oldUpper + "\"", p)) != std::string::npos;
             p += name.size() + 2)
          text.replace(p + 1, oldUpper.size(), name);
      renamedBefore.insert(text);
    }
    EXPECT_EQ(Complaints(againLog), renamedBefore);
  }
}

}  // namespace
}  // namespace orin::translator
