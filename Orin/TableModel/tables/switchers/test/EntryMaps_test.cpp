#include "Orin/TableModel/tables/switchers/EntryMaps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::model {
namespace {

// The keyed store under the managers, against an ordinary map through growth,
// erases inside probe runs and erasing a level. Logical ids 16384 apart share
// their first slot on a level, so the runs are long.
TEST(EntryMaps, TheEntryTableAgreesWithAMapThroughGrowthAndErases) {
  detail::EntryTable<int16_t> table;
  std::map<uint64_t, int16_t> expected;
  auto key = [](uint64_t logical, uint64_t level) { return logical << 32 | level; };
  std::vector<uint64_t> logicals;
  for (uint64_t logical = 1; logical <= 300; ++logical) {
    logicals.push_back(logical);
    logicals.push_back(logical + 16384);
  }
  auto agrees = [&] {
    for (uint64_t logical : logicals) {
      for (uint64_t level = 1; level <= 3; ++level) {
        auto it = expected.find(key(logical, level));
        const int16_t* found = table.Find(key(logical, level));
        if ((it == expected.end()) != (found == nullptr) || (found && *found != it->second))
          return false;
      }
    }
    return true;
  };
  for (uint64_t logical : logicals) {
    for (uint64_t level = 1; level <= 3; ++level) {
      table[key(logical, level)] = static_cast<int16_t>(logical * level);
      expected[key(logical, level)] = static_cast<int16_t>(logical * level);
    }
  }
  EXPECT_TRUE(agrees());
  for (size_t i = 0; i < logicals.size(); i += 3) {
    const uint64_t logical = logicals[i];
    EXPECT_TRUE(table.Erase(key(logical, 2)));
    expected.erase(key(logical, 2));
  }
  EXPECT_FALSE(table.Erase(key(1, 2)));
  EXPECT_TRUE(agrees());
  table.EraseIf([](uint64_t k) { return (k & 0xFFFFFFFFu) == 3; });
  std::erase_if(expected, [](const auto& e) { return (e.first & 0xFFFFFFFFu) == 3; });
  EXPECT_TRUE(agrees());
  table[key(7, 3)] = -4;
  expected[key(7, 3)] = -4;
  EXPECT_TRUE(agrees());
  table.Clear();
  EXPECT_EQ(table.Find(key(7, 3)), nullptr);
  // The one key the slots cannot hold.
  table[~uint64_t{0}] = 9;
  ASSERT_NE(table.Find(~uint64_t{0}), nullptr);
  EXPECT_EQ(*table.Find(~uint64_t{0}), 9);
  EXPECT_TRUE(table.Erase(~uint64_t{0}));
  EXPECT_EQ(table.Find(~uint64_t{0}), nullptr);
}

TEST(EntryMaps, EntriesFollowTheirLevelsAndLogicalRows) {
  auto doc = Document::Create();
  auto* inputs = InputManagerOf(*doc);
  auto* outputs = OutputManagerOf(*doc);
  ASSERT_NE(inputs, nullptr);
  ASSERT_NE(outputs, nullptr);
  InputEntry entry;
  inputs->SetPhysicalInputEntry(7, 3, 12, true, false);
  ASSERT_TRUE(inputs->GetEntry(7, 3, entry));
  EXPECT_EQ(entry.physicalInput, 12);
  EXPECT_TRUE(entry.primary);
  EXPECT_FALSE(entry.indirect);
  EXPECT_EQ(entry.tieLineGroup, nullptr);
  auto group = fixtures::AddRow(doc->Table(TABLE_LOGICALINPUT), {{0, "G"}});  // any row stands for a group
  inputs->SetTieLineGroupEntry(7, 3, group);
  ASSERT_TRUE(inputs->GetEntry(7, 3, entry));
  EXPECT_EQ(entry.tieLineGroup, group);
  inputs->SetTieLineGroupEntry(7, 4, group);
  EXPECT_FALSE(inputs->DeleteTieLineGroup(8, group));
  EXPECT_TRUE(inputs->DeleteTieLineGroup(7, group));
  EXPECT_FALSE(inputs->GetEntry(7, 3, entry));
  EXPECT_FALSE(inputs->GetEntry(7, 4, entry));
  inputs->SetPhysicalInputEntry(7, 3, INT16_MAX, false, true);
  ASSERT_TRUE(inputs->GetEntry(7, 3, entry));
  EXPECT_EQ(entry.physicalInput, INT16_MAX);
  inputs->ClearEntry(7, 3);
  EXPECT_FALSE(inputs->GetEntry(7, 3, entry));

  // Deleting a level or a logical row drops its entries; other tables' rows do nothing.
  auto level = fixtures::AddRow(doc->Table(TABLE_SWITCHERDESCRIPTION), {{SWITDESC_PROP_LEVEL, "V"}});
  std::string name = "CAM1";
  auto cam = LogicalInput(doc->Table(TABLE_LOGICALINPUT), name, true);
  name = "OUT1";
  auto out = LogicalOutput(doc->Table(TABLE_LOGICALOUTPUT), name, true);
  inputs->SetPhysicalInputEntry(cam->Id(), level->Id(), 1, true, false);
  inputs->SetPhysicalInputEntry(cam->Id(), 99, 2, true, false);
  outputs->SetEntry(out->Id(), level->Id(), 5);
  outputs->SetEntry(cam->Id(), 99, 6);  // an output entry under the input's id stays
  int16_t physical = 0;
  ASSERT_TRUE(outputs->GetEntry(out->Id(), level->Id(), physical));
  EXPECT_EQ(physical, 5);
  const int32_t levelId = level->Id(), camId = cam->Id();
  doc->Table(TABLE_SWITCHERDESCRIPTION)->DeleteRow(level, EVENTSOURCE_APPLICATION);
  EXPECT_FALSE(inputs->GetEntry(camId, levelId, entry));
  EXPECT_FALSE(outputs->GetEntry(out->Id(), levelId, physical));
  EXPECT_TRUE(inputs->GetEntry(camId, 99, entry));
  doc->Table(TABLE_LOGICALINPUT)->DeleteRow(cam, EVENTSOURCE_APPLICATION);
  EXPECT_FALSE(inputs->GetEntry(camId, 99, entry));
  EXPECT_TRUE(outputs->GetEntry(camId, 99, physical));

  // After the Document's shutdown the managers follow nothing and hold nothing.
  int16_t cancel = 0;
  doc->Shutdown(cancel);
  EXPECT_FALSE(outputs->GetEntry(camId, 99, physical));
}

TEST(EntryMaps, ADeletedTieLineGroupIsAnnouncedOnlyWhereItWasUsed) {
  auto doc = Document::Create();
  auto* inputs = InputManagerOf(*doc);
  std::string name = "CAM1";
  auto cam = LogicalInput(doc->Table(TABLE_LOGICALINPUT), name, true);
  name = "CAM2";
  auto other = LogicalInput(doc->Table(TABLE_LOGICALINPUT), name, true);
  auto group = fixtures::AddRow(doc->Table(TABLE_DELEGATIONGROUPS), {{0, "G"}});  // stands for a group
  inputs->SetTieLineGroupEntry(cam->Id(), 10, group);
  inputs->SetTieLineGroupEntry(cam->Id(), 11, group);
  std::vector<std::string> changed;
  ScopedConnection link(doc->Events().OnRowChanged.Connect(
      [&](const RowPtr& row, EventSources) { changed.push_back(row->Name()); }));
  DeletePathFindingGroup(other, group);
  EXPECT_TRUE(changed.empty());
  DeletePathFindingGroup(cam, group);
  EXPECT_EQ(changed, (std::vector<std::string>{"CAM1"}));
  InputEntry entry;
  EXPECT_FALSE(inputs->GetEntry(cam->Id(), 10, entry));
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}

}  // namespace
}  // namespace orin::model
