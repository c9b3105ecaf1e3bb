#include "Orin/TableModel/tables/status/StatusTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/TableCatalog.h"
#include "Orin/TableModel/core/test/FindingTexts.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineDescriptionTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineTables.h"
#include "Orin/TableModel/tables/status/KXVgaOptionTable.h"
#include "Orin/TableModel/tables/status/VGAStatusDisplayTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"
#include "platform/sys/test/TempFolder.h"

namespace orin::model {
namespace {

using fixtures::AddRow;

using test::FindingTexts;

class StatusDisplays : public ::testing::Test {
 protected:
  StatusDisplays() : doc(Document::Create()), events(*doc) {}
  ~StatusDisplays() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  RowPtr Board(const std::string& name, int32_t type) {
    return AddRow(doc->Table(TABLE_NETWORKDESCRIPTION), {{NETDESC_PROP_NAME, name}, {NETDESC_PROP_TYPE, type}});
  }
  RowPtr Page(const RowPtr& board, const std::string& page) {
    return AddRow(doc->Table(TABLE_VGASTATUSDISPLAY), {{VGASTAT_PROP_BOARD, board}, {VGASTAT_PROP_PAGENAME, page}});
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(StatusDisplays, PageFilesAreLookedUpByPlainNameInTheSavedSetFolderOnly) {
  platform::sys::testing::TempFolder temp;
  const auto set = temp.path() / "STUDIO";
  for (const char* file : {"PAGE1.vga", "Page2.VGA", "a/b.vga"})
    platform::sys::testing::writeText(set / file, "page");
  platform::sys::testing::writeText(temp.path() / "x.vga", "outside the set folder");
  auto pages = doc->Table(TABLE_VGASTATUSDISPLAY);
  auto sb = Board("SB1", NETDESC_TYPE_SB);

  struct Case {
    const char* page;
    bool found;
  };
  const Case cases[] = {
      {"PAGE1", true}, {"page2", true},  // another letter case is the same file
      {"MISSING", false}, {"", false}, {"../x", false}, {"a/b", false}, {"/etc/passwd", false}, {"..", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    auto row = Page(sb, c.page);
    doc->SetPath("");
    auto unsaved = pages->Validate();
    ASSERT_FALSE(unsaved.empty());
    EXPECT_EQ(unsaved.back().Description(), "The set must be saved so that there is a place to create the VGA file.");
    EXPECT_EQ(unsaved.back().ErrorType(), ERROR_TYPE_VGAFILE);
    doc->SetPath(set.string() + "/");
    auto findings = pages->Validate();
    const bool missing = !findings.empty() && findings.back().ErrorType() == ERROR_TYPE_VGAFILE;
    EXPECT_EQ(missing, !c.found);
    if (missing) {
      EXPECT_EQ(findings.back().Row(), row);
      EXPECT_EQ(findings.back().PropertyId(), VGASTAT_PROP_PAGENAME);
    }
    pages->DeleteRow(row, EVENTSOURCE_APPLICATION);
  }
  // The finding names the file in upper case, with one separator after the folder.
  Page(sb, "Page9");
  doc->SetPath(set.string());
  std::string shown = (set / "Page9.vga").string();
  for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(pages->Validate().back().Description(), "The file \"" + shown + "\" does not exist.");
}

TEST_F(StatusDisplays, PageRowsNeedOneBoardEachAndAPageName) {
  auto pages = doc->Table(TABLE_VGASTATUSDISPLAY);
  EXPECT_TRUE(pages->Validate().empty()) << "an empty table, also without a set folder";
  auto lx = Board("LX1", NETDESC_TYPE_LX);
  Page(lx, "P1");
  Page(lx, "");
  Page(nullptr, "P3");
  EXPECT_EQ(FindingTexts(pages->Validate()),
            (std::vector<std::string>{
                "<unnamed>/0: A board must be chosen.",
                "LX1/0: There is another row that is using the same board.",
                "LX1/0: There is another row that is using the same board.",
                "LX1/1: A page description file must be specified.",
                "LX1/1: The set must be saved so that there is a place to create the VGA file.",
                "LX1/1: The set must be saved so that there is a place to create the VGA file.",
                "<unnamed>/1: The set must be saved so that there is a place to create the VGA file.",
            }));
  // A board retyped to neither LX nor SB is dropped with an announcement.
  events.Take();
  lx->SetValue(NETDESC_PROP_TYPE, int32_t{NETDESC_TYPE_RV});
  lx->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(pages->Item(Value(int32_t{1}))->Name(), "<unnamed>");
  const auto changed = events.Take({"RowChanged"});
  EXPECT_EQ(std::count(changed.begin(), changed.end(), "RowChanged <unnamed> TableModel"), 2);
}

TEST_F(StatusDisplays, TheHeaderShouldHaveTenLinesWhenTheSetHasAVBoard) {
  auto headers = doc->Table(TABLE_STATUSDISPLAYHEADER);
  for (int i = 0; i < 9; ++i) AddRow(headers, {{STATUSDISPLAY_PROP_HEADER, i == 0 ? "  STUDIO  " : ""}});
  Board("RV1", NETDESC_TYPE_RV);
  EXPECT_TRUE(headers->Validate().empty()) << "no V board";
  Board("V1", NETDESC_TYPE_V);
  Board("V2", NETDESC_TYPE_V);
  const auto findings = headers->Validate();
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].Description(),
            "The Status Display Header table should have ten entries because there is a V board in the Network "
            "Description table.  Having ten entries is not mandatory.");
  EXPECT_EQ(findings[0].ErrorType(), ERROR_TYPE_CONDITIONALMINROWS);
  EXPECT_TRUE(findings[0].IsTableError());
  EXPECT_EQ(headers->Item(Value(int32_t{1}))->Name(), "  STUDIO  ");
  AddRow(headers, {});
  EXPECT_TRUE(headers->Validate().empty());
}

TEST_F(StatusDisplays, StatusLevelsAndOutputsAreChosenOnceEach) {
  auto rv = Board("RV1", NETDESC_TYPE_RV);
  auto video = fixtures::AddLevel(*doc, "MCR", "VIDEO", rv, SWITDESC_DRIVER_BINARY, 1);
  auto audio = fixtures::AddLevel(*doc, "MCR", "AUDIO", rv, SWITDESC_DRIVER_BINARY, 2);
  auto levels = doc->Table(TABLE_STATUSLEVEL);
  for (const auto& level : {video, audio, video, RowPtr()})
    AddRow(levels, {{STATUSLEVEL_PROP_SWITCHERLEVEL, level ? Value(level) : Value(Value::RowRef())}});
  EXPECT_EQ(FindingTexts(levels->Validate()), (std::vector<std::string>{
                                                  "/1: A level must be chosen.",
                                                  "MCR VIDEO/1: There is another row that is using the same level.",
                                                  "MCR VIDEO/1: There is another row that is using the same level.",
                                              }));

  std::string tx = "TX1", mon = "MON1";
  auto logicalOutputs = doc->Table(TABLE_LOGICALOUTPUT);
  auto tx1 = LogicalOutput(logicalOutputs, tx, true);
  auto mon1 = LogicalOutput(logicalOutputs, mon, true);
  std::string mcrName = "MCR";
  auto mcr = Switcher(doc->Table(TABLE_SWITCHER), mcrName);
  auto outputs = doc->Table(TABLE_STATUSOUTPUT);
  auto add = [&](const RowPtr& switcher, const RowPtr& output) {
    return AddRow(outputs, {{STATUSOUTPUT_PROP_SWITCHER, switcher ? Value(switcher) : Value(Value::RowRef())},
                            {STATUSOUTPUT_PROP_LOGICALOUTPUT, output ? Value(output) : Value(Value::RowRef())}});
  };
  add(mcr, tx1);
  add(mcr, mon1);
  add(mcr, tx1);
  auto loose = add(nullptr, nullptr);
  EXPECT_EQ(FindingTexts(outputs->Validate()),
            (std::vector<std::string>{
                "/1: A switcher must be chosen.",
                "/2: An output must be chosen.",
                "MCR/1: There is another row that is using the same switcher and output.",
                "MCR/2: There is another row that is using the same switcher and output.",
                "MCR/1: There is another row that is using the same switcher and output.",
                "MCR/2: There is another row that is using the same switcher and output.",
            }));
  loose->SetValue(STATUSOUTPUT_PROP_SWITCHER, Value(video));  // a level is no switcher: refused
  EXPECT_EQ(loose->GetValue(STATUSOUTPUT_PROP_SWITCHER).Row(), nullptr);
  // References go silently when their rows are deleted.
  events.Take();
  doc->Table(TABLE_SWITCHERDESCRIPTION)->DeleteRow(video, EVENTSOURCE_APPLICATION);
  logicalOutputs->DeleteRow(tx1, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(levels->Item(Value(int32_t{1}))->Name(), "");
  EXPECT_EQ(outputs->Item(Value(int32_t{1}))->Name(), "MCR");
  EXPECT_EQ(outputs->Item(Value(int32_t{1}))->GetValue(STATUSOUTPUT_PROP_LOGICALOUTPUT).Row(), nullptr);
  EXPECT_EQ(events.Take({"RowChanged"}), std::vector<std::string>{});
  EXPECT_EQ(levels->Validate().size(), 3u);
  levels->Item(Value(int32_t{2}))->SetValue(STATUSLEVEL_PROP_NAME, "X");
  EXPECT_TRUE(trace.Asserted("Read-only property"));
}

TEST_F(StatusDisplays, TheFiveDisplayOptionsAreFixedRowsSetByPosition) {
  auto options = doc->Table(TABLE_KXVGAOPTION);
  const std::vector<std::string> names = {"Configuration Swapping", "PMEM Clear", "Local Reboot", "Global Reboot",
                                          "User-Defined Options"};
  auto check = [&] {
    ASSERT_EQ(options->Count(), 5);
    for (int32_t p = 1; p <= 5; ++p) {
      auto row = KXVgaOption(options, static_cast<KXVgaOptionType>(p));
      EXPECT_EQ(row, options->Item(Value(p)));
      EXPECT_EQ(row->Name(), names[static_cast<size_t>(p - 1)]);
    }
  };
  check();
  EXPECT_EQ(options->Item(Value(int32_t{6})), nullptr);
  EXPECT_EQ(KXVgaOption(options, Row_Last), nullptr);
  EXPECT_EQ(options->CreateRow(), nullptr);
  auto third = options->Item(Value(int32_t{3}));
  options->DeleteRow(third, EVENTSOURCE_APPLICATION);
  EXPECT_TRUE(trace.Asserted("Rows cannot be deleted"));
  EXPECT_EQ(events.Take(), std::vector<std::string>{});
  EXPECT_EQ(options->GetRow(third->Id()), third);
  check();
  auto user = KXVgaOption(options, Row_KX_VGA_Option_UserDefinedOptions);
  user->SetValue(KXVGAOPTION_PROP_OPTIONBOOLEAN, int32_t{5});
  user->SetValue(KXVGAOPTION_PROP_OPTIONTEXT, "DIR");
  EXPECT_TRUE(ToBoolean(user->GetValue(KXVGAOPTION_PROP_OPTIONBOOLEAN)));
  EXPECT_EQ(ToText(user->GetValue(KXVGAOPTION_PROP_OPTIONTEXT)), "DIR");
  third->SetValue(KXVGAOPTION_PROP_OPTIONBOOLEAN, int32_t{0});
  EXPECT_FALSE(ToBoolean(third->GetValue(KXVGAOPTION_PROP_OPTIONBOOLEAN)));
  EXPECT_TRUE(options->Validate().empty());
}

}  // namespace
}  // namespace orin::model

namespace orin::model {
namespace {

// What the set-file translators read of these tables' columns: the referenced
// table, the naming property and criterion, blanks refused, and the maps.
TEST(PartyLineAndStatusColumns, CarryTheReferenceAndMapFactsOfTheSetFiles) {
  struct Case {
    TableTypes table;
    int32_t property;
    TableTypes target;
    int32_t naming, criterion, map;
  };
  const Case cases[] = {
      {TABLE_PARTYLINEDESCRIPTION, PARTYLINEDESCRIPTION_PROP_BOARD, TABLE_NETWORKDESCRIPTION, NETDESC_PROP_NAME,
       NETDESC_CRIT_IS_PL_LX, -1},
      {TABLE_PARTYLINEDESCRIPTION, PARTYLINEDESCRIPTION_PROP_PROTOCOLTYPE, TABLE_NONE, PROP_NONE, 0,
       ENUM_PLPROTOCOLTYPES},
      {TABLE_PARTYLINEDESCRIPTION, PARTYLINEDESCRIPTION_PROP_POLLINGNUMBER, TABLE_NONE, PROP_NONE, 0, -1},
      {TABLE_PARTYLINEDESCRIPTION, PARTYLINEDESCRIPTION_PROP_BAUDRATE, TABLE_NONE, PROP_NONE, 0,
       ENUM_SERPROT_BAUDRATE},
      {TABLE_PARTYLINEINPUT, PARTYLINEINPUT_PROP_SWITCHERINPUT, TABLE_LOGICALINPUT, LOGINP_PROP_NAME, 0, -1},
      {TABLE_PARTYLINEOUTPUT, PARTYLINEOUTPUT_PROP_SWITCHEROUTPUT, TABLE_LOGICALOUTPUT, LOGOUT_PROP_NAME, 0, -1},
      {TABLE_PARTYLINELEVELS, PARTYLINELEVEL_PROP_SWITCHERANDLEVEL, TABLE_SWITCHERDESCRIPTION, PROP_NONE, 0, -1},
      {TABLE_STATUSDISPLAYHEADER, STATUSDISPLAY_PROP_HEADER, TABLE_NONE, PROP_NONE, 0, -1},
      {TABLE_VGASTATUSDISPLAY, VGASTAT_PROP_BOARD, TABLE_NETWORKDESCRIPTION, NETDESC_PROP_NAME, 0, -1},
      {TABLE_VGASTATUSDISPLAY, VGASTAT_PROP_PAGENAME, TABLE_NONE, PROP_NONE, 0, -1},
      {TABLE_VGASTATUSDISPLAY, VGASTAT_PROP_VIDEOMODE, TABLE_NONE, PROP_NONE, 0, ENUM_VGASTAT_VIDMODE},
      {TABLE_STATUSLEVEL, STATUSLEVEL_PROP_SWITCHERLEVEL, TABLE_SWITCHERDESCRIPTION, PROP_NONE, 0, -1},
      {TABLE_STATUSOUTPUT, STATUSOUTPUT_PROP_SWITCHER, TABLE_SWITCHER, SWITCHER_PROP_NAME, 0, -1},
      {TABLE_STATUSOUTPUT, STATUSOUTPUT_PROP_LOGICALOUTPUT, TABLE_LOGICALOUTPUT, LOGOUT_PROP_NAME, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.table) + "/" + std::to_string(c.property));
    const TableDescription* d = TableCatalog::Standard().Description(c.table);
    ASSERT_NE(d, nullptr);
    const Column* column = d->FindColumn(c.property);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->facts.target, c.target);
    EXPECT_EQ(column->facts.enumerationMap, c.map);
    if (c.target != TABLE_NONE) {
      EXPECT_EQ(column->facts.namingProperty, c.naming);
      EXPECT_EQ(column->facts.criterion, c.criterion);
      EXPECT_FALSE(column->facts.blankAllowed);
    }
  }
}

}  // namespace
}  // namespace orin::model
