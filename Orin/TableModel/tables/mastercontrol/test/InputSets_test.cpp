#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/test/FindingTexts.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/tables/mastercontrol/VantorFillKeySetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"

namespace orin::model {
namespace {

using fixtures::AddRow;

using test::FindingTexts;

std::shared_ptr<IMultiTable> Multi(const TablePtr& t) {
  return std::dynamic_pointer_cast<IMultiTable>(t);
}

class InputSets : public ::testing::Test {
 protected:
  InputSets() : doc(Document::Create()), events(*doc) {
    for (auto name : {"CAM1", "CAM2", "VTR1"}) AddRow(doc->Table(TABLE_LOGICALINPUT), {{LOGINP_PROP_NAME, name}});
  }
  ~InputSets() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
    for (const auto& s : doc->CheckForUnReleasedObjects()) ADD_FAILURE() << s;
  }
  TablePtr Add(TableTypes type, const std::string& name) {
    auto set = doc->CreateTable(type);
    set->SetValue(0, name);
    doc->AddTable(set, EVENTSOURCE_APPLICATION);
    return set;
  }
  TablePtr Categories(const std::string& name, std::initializer_list<const char*> categories) {
    auto set = Add(TABLE_CATEGORYSET, name);
    for (auto c : categories) AddRow(set, {{CATEGORYSET_PROP_NAME, c}});
    return set;
  }
  RowPtr Entry(const TablePtr& set, const RowPtr& category, int16_t entry, const char* mnemonic, const char* video,
               const char* effect = "") {
    return AddRow(set, {{VANTORINPUTSET_PROP_CATEGORY, category},
                        {VANTORINPUTSET_PROP_ENTRY, entry},
                        {VANTORINPUTSET_PROP_MNEMONIC, mnemonic},
                        {VANTORINPUTSET_PROP_VIDEO, video},
                        {VANTORINPUTSET_PROP_EFFECT, effect}});
  }
  RowPtr LogicalInput(const char* name) {
    std::string n = name;
    return model::LogicalInput(doc->Table(TABLE_LOGICALINPUT), n);
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(InputSets, AnAddedSetBringsItsFillKeySetWhichFollowsItsNameAndDeletion) {
  auto loose = doc->CreateTable(TABLE_VANTORINPUTSET);
  EXPECT_EQ(FillKeySetOf(*loose), nullptr);  // in no Document's collection yet
  loose->Shutdown();

  events.Take();
  auto set = Add(TABLE_VANTORINPUTSET, "NEWS IN");
  EXPECT_EQ(events.Take({"Table"}), (std::vector<std::string>{"TableAdded NEWS IN", "TableAdded NEWS IN TableModel"}));
  auto fillKey = FillKeySetOf(*set);
  ASSERT_TRUE(fillKey);
  EXPECT_EQ(fillKey->TableType(), TABLE_VANTORFILLKEYSET);
  EXPECT_EQ(doc->Table(TABLE_VANTORFILLKEYSET, Value("NEWS IN")), fillKey);
  EXPECT_EQ(fillKey->GetValue(VANTORFILLKEYSET_TPROP_VANTORINPUTSET).Table(), set);
  EXPECT_FALSE(trace.Asserted("Cannot change VantorInputSetTable"));
  fillKey->SetValue(VANTORFILLKEYSET_TPROP_VANTORINPUTSET, set);
  EXPECT_TRUE(trace.Asserted("Cannot change VantorInputSetTable"));

  set->SetValue(VANTORINPUTSET_TPROP_NAME, "SPORTS IN");
  EXPECT_EQ(Multi(fillKey)->Name(), "SPORTS IN");
  EXPECT_EQ(ToText(fillKey->GetValue(VANTORFILLKEYSET_TPROP_NAME)), "SPORTS IN");
  fillKey->SetValue(VANTORFILLKEYSET_TPROP_NAME, "OTHER");
  EXPECT_TRUE(trace.Asserted("Read-only property"));
  EXPECT_EQ(doc->Table(TABLE_VANTORFILLKEYSET, Value("SPORTS IN")), fillKey);
  EXPECT_EQ(Multi(fillKey)->Copy("COPY", 0, nullptr), nullptr);
  EXPECT_TRUE(trace.Asserted("Cannot copy table."));
  EXPECT_FALSE(doc->IsUsed(Multi(set)));

  // Deleting the input set deletes its fill/key set first, inside its own event.
  doc->DeleteTable(TABLE_VANTORINPUTSET, Value(set->Id()), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(events.Take({"Table"}),
            (std::vector<std::string>{"TableDeleted SPORTS IN", "TableDeleted SPORTS IN TableModel"}));
  EXPECT_TRUE(doc->TableNames(TABLE_VANTORINPUTSET)->empty());
  EXPECT_TRUE(doc->TableNames(TABLE_VANTORFILLKEYSET)->empty());

  // A fill/key set deleted on its own leaves its input set without one for good.
  auto other = Add(TABLE_VANTORINPUTSET, "OTHER IN");
  doc->DeleteTable(TABLE_VANTORFILLKEYSET, Value("OTHER IN"), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(FillKeySetOf(*other), nullptr);
  events.Take({"Table"});
  doc->DeleteTable(TABLE_VANTORINPUTSET, Value("OTHER IN"), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(events.Take({"Table"}), std::vector<std::string>{"TableDeleted OTHER IN"});
}

TEST_F(InputSets, LevelTextsCarryTheInternalMark) {
  auto set = Add(TABLE_VANTORINPUTSET, "IN");
  auto row = AddRow(set, {});
  EXPECT_EQ(row->Name(), " [<none>/0]");
  EXPECT_TRUE(row->MeetsCriteria(VANINSET_CRIT_VIDEOISNOTHING));
  const int32_t inputs = doc->Table(TABLE_LOGICALINPUT)->Count();
  struct Case {
    const char* written;
    const char* read;
  };
  const Case cases[] = {
      {"CAM1", "CAM1"},
      {"CAM1 i", "CAM1     i"},
      {"CAM1     i", "CAM1     i"},
      {"    CAM1 i", "CAM1     i"},  // the name right-aligned, as older files may hold it
      {"CAM1   i", "CAM1     i"},
      {" CAM1 ", "CAM1"},
      {"NOSUCH", ""},
      {"NOSUCH i", ""},
      {" i", ""},
      {"", ""},
      {"CAM1 I", ""},
      {"VTR1", "VTR1"},
  };
  for (const auto& c : cases) {
    row->SetValue(VANTORINPUTSET_PROP_VIDEO, c.written);
    EXPECT_EQ(ToText(row->GetValue(VANTORINPUTSET_PROP_VIDEO)), c.read) << c.written;
    // What a level reads writes back as the same input and mark.
    row->SetValue(VANTORINPUTSET_PROP_VIDEO, row->GetValue(VANTORINPUTSET_PROP_VIDEO));
    EXPECT_EQ(ToText(row->GetValue(VANTORINPUTSET_PROP_VIDEO)), c.read) << c.written;
  }
  EXPECT_EQ(doc->Table(TABLE_LOGICALINPUT)->Count(), inputs);  // no input is made by a name
  EXPECT_FALSE(row->MeetsCriteria(VANINSET_CRIT_VIDEOISNOTHING));

  row->SetValue(VANTORINPUTSET_PROP_AUDIO3, "CAM2 i");
  for (int32_t id = VANTORINPUTSET_PROP_AUDIO1; id <= VANTORINPUTSET_PROP_AUDIO6; ++id)
    EXPECT_EQ(ToText(row->GetValue(id)), id == VANTORINPUTSET_PROP_AUDIO3 ? "CAM2     i" : "") << id;

  // A level follows its input's name, and empties when the input is deleted.
  auto cam2 = LogicalInput("CAM2");
  cam2->SetValue(LOGINP_PROP_NAME, "CAM9");
  EXPECT_EQ(ToText(row->GetValue(VANTORINPUTSET_PROP_AUDIO3)), "CAM9     i");
  events.Take();
  doc->Table(TABLE_LOGICALINPUT)->DeleteRow(cam2, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(ToText(row->GetValue(VANTORINPUTSET_PROP_AUDIO3)), "");
  EXPECT_EQ(events.Take(), std::vector<std::string>{"RowDeleted CAM9"});

  // A write that cannot look its input up changes neither the input nor the mark.
  set->SetDocument(nullptr);
  row->SetValue(VANTORINPUTSET_PROP_VIDEO, "CAM1 i");
  set->SetDocument(doc);
  EXPECT_EQ(ToText(row->GetValue(VANTORINPUTSET_PROP_VIDEO)), "VTR1");
  EXPECT_FALSE(trace.errors.empty());
}

TEST_F(InputSets, EntryAndEffectTexts) {
  auto set = Add(TABLE_VANTORINPUTSET, "IN");
  auto row = AddRow(set, {});
  const std::pair<const char*, const char*> effects[] = {
      {"12", "12"},  {" 12 ", "12"}, {"", ""},   {"   ", ""},  {"ABC", ""},  {"x", ""},
      {"70000", ""}, {"-1", ""},     {"0", "0"}, {"-5", "-5"}, {"2.5", "2"}, {"30", "30"},
  };
  for (const auto& [written, read] : effects) {
    row->SetValue(VANTORINPUTSET_PROP_EFFECT, written);
    EXPECT_EQ(ToText(row->GetValue(VANTORINPUTSET_PROP_EFFECT)), read) << written;
  }
  EXPECT_TRUE(trace.errors.empty());  // an effect that is no number is no error
  row->SetValue(VANTORINPUTSET_PROP_ENTRY, "7");
  row->SetValue(VANTORINPUTSET_PROP_ENTRY, "ABC");
  EXPECT_EQ(CLong(row->GetValue(VANTORINPUTSET_PROP_ENTRY)), 7);
  EXPECT_FALSE(trace.errors.empty());
  EXPECT_TRUE(row->GetValue(11).IsEmpty());
  EXPECT_TRUE(trace.Asserted("Non-existent property"));
  EXPECT_TRUE(row->MeetsCriteria(2));
  EXPECT_TRUE(trace.Asserted("Unidentified CriteriaId"));
}

TEST_F(InputSets, ValidationAndCopyOntoAnotherCategorySet) {
  auto news = Categories("NEWS CATS", {"NEWS", "SPORT", "WX"});
  auto other = Categories("OTHER CATS", {"A", "B"});
  auto levels = Add(TABLE_VANTORLEVELSET, "LEVELS");
  auto set = Add(TABLE_VANTORINPUTSET, "IN");
  EXPECT_TRUE(set->Validate().empty());
  set->SetValue(VANTORINPUTSET_TPROP_CATEGORYSET, news);
  set->SetValue(VANTORINPUTSET_TPROP_VANLEVELSET, levels);
  auto cat = [&](const TablePtr& s, int32_t i) { return s->Item(Value(i)); };
  auto cam = Entry(set, cat(news, 1), 3, "CAM1", "CAM1 i", "5");
  Entry(set, cat(news, 1), 3, "DUP", "CAM2");
  Entry(set, cat(news, 2), 1, "", "", "5");
  Entry(set, cat(news, 3), 1, "WX", "VTR1", "31");
  Entry(set, nullptr, 2, "LOOSE", "VTR1", "0");
  EXPECT_EQ(cam->Name(), "CAM1 [NEWS/3]");
  EXPECT_EQ(FindingTexts(set->Validate()),
            (std::vector<std::string>{"LOOSE [<none>/2]/0: The Category field cannot be left blank.",
                                      "CAM1 [NEWS/3]/0: There is another row with the same category and entry number.",
                                      "CAM1 [NEWS/3]/1: There is another row with the same category and entry number.",
                                      "DUP [NEWS/3]/0: There is another row with the same category and entry number.",
                                      "DUP [NEWS/3]/1: There is another row with the same category and entry number.",
                                      " [SPORT/1]/2: The Mnemonic field cannot be left blank.",
                                      "WX [WX/1]/10: If specified, this field should be between 1 - 30.",
                                      "LOOSE [<none>/2]/10: If specified, this field should be between 1 - 30.",
                                      " [SPORT/1]/10: If no Video device is chosen, no Effect should be specified."}));
  // Held sets count as used, whatever the entries hold.
  EXPECT_TRUE(doc->IsUsed(Multi(levels)));
  EXPECT_FALSE(doc->IsUsed(Multi(other)));

  // Onto another category set: by position, none beyond its end; a set type is only recorded.
  auto copy = doc->CopyTable(Multi(set), "IN 2", EVENTSOURCE_APPLICATION, 3, other);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(trace.Asserted("Invalid eCPSetType"));
  std::vector<std::string> names;
  for (const auto& row : copy->Rows()) names.push_back(row->Name());
  EXPECT_EQ(names,
            (std::vector<std::string>{"CAM1 [A/3]", "DUP [A/3]", " [B/1]", "WX [<none>/1]", "LOOSE [<none>/2]"}));
  auto first = copy->Item(Value(int32_t{1}));
  EXPECT_EQ(ToText(first->GetValue(VANTORINPUTSET_PROP_VIDEO)), "CAM1     i");
  EXPECT_EQ(ToText(first->GetValue(VANTORINPUTSET_PROP_EFFECT)), "5");
  EXPECT_EQ(copy->GetValue(VANTORINPUTSET_TPROP_VANLEVELSET).Table(), levels);
  // The copy has a new, empty fill/key set of its own.
  auto copyFillKey = FillKeySetOf(*copy);
  ASSERT_TRUE(copyFillKey);
  EXPECT_NE(copyFillKey, FillKeySetOf(*set));
  EXPECT_EQ(copyFillKey->Count(), 0);

  // A copy without a category set keeps every category.
  auto same = Multi(set)->Copy("IN 3", 0, nullptr);
  EXPECT_EQ(same->Item(Value(int32_t{3}))->GetValue(VANTORINPUTSET_PROP_CATEGORY).Row(), cat(news, 2));
  EXPECT_EQ(FillKeySetOf(*same), nullptr);
  same->Shutdown();

  // A deleted category leaves its entries without one, silently.
  events.Take();
  news->DeleteRow(cat(news, 1), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(cam->Name(), "CAM1 [<none>/3]");
  EXPECT_EQ(events.Take(), std::vector<std::string>{"RowDeleted NEWS"});
}

TEST_F(InputSets, FillAndKeyHoldAFixedSourceOrAnEntry) {
  auto set = Add(TABLE_VANTORINPUTSET, "IN");
  auto cam = Entry(set, nullptr, 1, "CAM1", "CAM1");
  auto vtr = Entry(set, nullptr, 2, "VTR1", "VTR1");
  auto fillKey = FillKeySetOf(*set);
  auto a = AddRow(fillKey, {});
  EXPECT_EQ(CLong(a->GetValue(VANTORFILLKEYSET_PROP_FILL)), FILL_NONE);
  EXPECT_EQ(a->Name(), "<None> | <None>");
  auto b = AddRow(fillKey, {{VANTORFILLKEYSET_PROP_FILL, cam}, {VANTORFILLKEYSET_PROP_KEY, int32_t{KEY_ISO4DIR}}});
  auto c = AddRow(fillKey, {{VANTORFILLKEYSET_PROP_FILL, "2"}, {VANTORFILLKEYSET_PROP_KEY, cam}});
  EXPECT_EQ(b->GetValue(VANTORFILLKEYSET_PROP_FILL).Row(), cam);
  EXPECT_EQ(b->Name(), "CAM1 [<none>/1] | ISO4_DIR");
  EXPECT_EQ(c->Name(), "KEY2_DIR | CAM1 [<none>/1]");
  EXPECT_EQ(FindingTexts(fillKey->Validate()),
            (std::vector<std::string>{"<None> | <None>/0: The Fill field cannot be left blank.",
                                      "<None> | <None>/1: The Key field cannot be left blank."}));

  struct Case {
    Value written;
    std::string name;  // the row's name afterwards
  };
  const Case cases[] = {
      {Value(vtr), "VTR1 [<none>/2] | <None>"},
      {Value(Value::RowRef()), "<None> | <None>"},
      {Value(int32_t{1}), "KEY1_DIR | <None>"},
      {Value(), "<None> | <None>"},
      {Value(int32_t{7}), " | <None>"},                                // stored as given, named by nothing
      {Value("abc"), " | <None>"},                                     // refused: no number
      {Value(set->Item(Value(int32_t{1}))->GetTable()), " | <None>"},  // refused: no input set row
  };
  for (const auto& c : cases) {
    a->SetValue(VANTORFILLKEYSET_PROP_FILL, c.written);
    EXPECT_EQ(a->Name(), c.name) << ToText(c.written);
  }
  EXPECT_TRUE(trace.Asserted("m_eFillType=7"));
  EXPECT_EQ(CLong(a->GetValue(VANTORFILLKEYSET_PROP_FILL)), 7);

  // Deleting the entry sends each side that named it back to none, announcing nothing.
  events.Take();
  set->DeleteRow(cam, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(events.Take(), std::vector<std::string>{"RowDeleted CAM1 [<none>/1]"});
  EXPECT_EQ(b->Name(), "<None> | ISO4_DIR");
  EXPECT_EQ(c->Name(), "KEY2_DIR | <None>");
  EXPECT_EQ(FindingTexts(fillKey->Validate()),
            (std::vector<std::string>{"<None> | ISO4_DIR/0: The Fill field cannot be left blank.",
                                      " | <None>/1: The Key field cannot be left blank.",
                                      "KEY2_DIR | <None>/1: The Key field cannot be left blank."}));
  EXPECT_TRUE(a->MeetsCriteria(42));
}

}  // namespace
}  // namespace orin::model
