// The record formatters and the display statements.
#include "suite/programs/JournalViewer/BoardRecords.h"

#include <gtest/gtest.h>

#include "suite/programs/JournalViewer/EventRecords.h"
#include "suite/programs/JournalViewer/RecordSource.h"

namespace suite::journalviewer {
namespace {

const DateTime kTime{2014, 3, 5, 14, 7, 59};

NameCacheSet Names(int boards, int outputs, int inputs, int levels, int panels, int machines, int channels = 0) {
  NameCacheSet set;
  auto fill = [](NameCache& c, const char* prefix, int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(prefix + std::to_string(i + 1));
    c.assign(names);
  };
  fill(set[NameCacheSet::Boards], "CP", boards);
  fill(set[NameCacheSet::Outputs], "OUT", outputs);
  fill(set[NameCacheSet::Inputs], "IN", inputs);
  fill(set[NameCacheSet::Levels], "LV", levels);
  fill(set[NameCacheSet::Panels], "PNL", panels);
  fill(set[NameCacheSet::Machines], "DECK", machines);
  fill(set[NameCacheSet::Channels], "CH", channels);
  return set;
}

std::vector<std::uint8_t> B(std::initializer_list<int> bytes) {
  std::vector<std::uint8_t> v;
  for (int b : bytes) v.push_back(static_cast<std::uint8_t>(b));
  return v;
}

// The cells of a row after the two time columns.
std::string After(const std::optional<std::string>& row) {
  if (!row)
    return "<none>";
  auto tab = row->find('\t', row->find('\t') + 1);
  return row->substr(tab + 1);
}

TEST(BoardRecords, RowsOfEachTypeFromTheirInfoBytes) {
  const auto names = Names(2, 0, 0, 0, 0, 0);
  struct Case {
    int type;
    std::int64_t board;
    std::vector<std::uint8_t> info;
    const char* cells;  // after the time cells; "<none>" when left out
  };
  const Case cases[] = {
      {4, 0, B({0, 0, 0xAB, 0}), "CP1\t0\tAB"},
      {4, 0, B({0xFF, 0xFF, 0x0A, 0x3F}), "CP1\tFFFF\t3F0A"},
      {8, 1, B({255, 0, 1, 0, 2, 0, 3, 4}), "CP2\t 255\t 0\t1\t2\t 3\t 4"},
      {16, 0, B({1, 2, 0x34, 0x12}), "CP1\t 1\t 2\t1234"},
      // Free bytes are unsigned: a board with more than 2 GB free shows them whole.
      {2, 0, B({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x42, 0xEF, 0, 0, 0, 0x80}),
       "CP1\t 1\t 4294967295\t 4014080000\t 2147483648"},
      // State 0x0111 and a negative code are unknown; time source 0 too; ticks with the top bit set.
      {32, 0, B({0, 0, 0, 0, 0x11, 0x01, 0, 0, 0, 0, 0, 0x80, 9, 9, 9, 9}), "CP1\tUnknown\tUnknown\t-2147483648"},
      {32, 0, B({0, 0, 0, 0, 0x00, 0x80, 7, 0, 1, 0, 0, 0}), "CP1\tUnknown\tLM_SYNC\t 1"},
      // The Ethernet pairs; a short value reads 0 beyond its end (every record starts zeroed).
      {1, 1, B({'A', 'P', 'P', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0x00, 0x10, 0x0A, 0x30, 0x4F, 0x05}),
       "CP2\tAPP         \t00100A304F05\t 0\t 0\t"},
      // A longer value: the bytes beyond the image are ignored.
      {4, 0, B({1, 0, 2, 0, 9, 9, 9}), "CP1\t1\t2"},
      // A board without a name gives no row.
      {4, 2, B({1, 0, 2, 0}), "<none>"},
      {4, -1, B({1, 0, 2, 0}), "<none>"},
  };
  for (const auto& c : cases) {
    const auto* layout = LayoutOfInfoType(c.type);
    ASSERT_NE(layout, nullptr);
    auto image = RecordImage(*layout, c.info);
    EXPECT_EQ(After(FormatBoardRow(*layout, names, {kTime, 5, c.board}, image)), c.cells) << c.type;
  }
  EXPECT_EQ(LayoutOfInfoType(3), nullptr);
}

TEST(BoardRecords, EventLinesNameEachPartAfterItsLabel) {
  NameCacheSet names;
  names[NameCacheSet::Boards].assign({"CP1"});
  auto hallo = FormatBoardEventLine(names, {kTime, 7, 0}, 32, B({0, 0, 0, 0, 0x01, 0x10, 1, 0, 0xDB, 0xCF, 0, 0}));
  EXPECT_EQ(hallo, "5Mar14 14:07:59\t 7\tBoard\tBoard:CP1, State:Active-Auto, Time Source:TCR, Ticks: 53211");
  auto crc = FormatBoardEventLine(names, {kTime, 7, 0}, 4, B({0x0A, 0x3F, 0x71, 0x0B}));
  EXPECT_EQ(After(crc), "Board\tBoard:CP1, appCRC:3F0A, configCRC:B71");
  EXPECT_EQ(FormatBoardEventLine(names, {kTime, 7, 0}, 64, B({1})), std::nullopt);
  EXPECT_EQ(FormatBoardEventLine(names, {kTime, 7, 0}, 4, {}), std::nullopt);
}

TEST(EventRecords, RouterMachineAndErrorRows) {
  auto names = Names(2, 3, 5, 2, 3, 1, 0);
  struct Case {
    const char* what;
    std::optional<std::string> row;
    const char* cells;
  };
  auto router = [&](Small out, Small lv, Small in, Small flags, Small panel, Small rsp) {
    return FormatRouterStatusRow(names, {kTime, 0, out, lv, in, flags, panel, rsp});
  };
  auto empty = NameCacheSet{};
  const Case cases[] = {
      {"flags 0 are shown nowhere", router(0, 0, 0, 0, 0, 0), "<none>"},
      // A take refused for its password, by the panel that asked, of an output that carries nothing.
      {"a refused take", router(0, 0, -1, 1, 1, 9), "OUT1\tLV1\t-1(?)\t Take\tPNL2\tBad Password"},
      {"flags 0x0006", router(0, 0, 0, 6, 0, 0), "OUT1\tLV1\tIN1\tLock,  Protect\tPNL1\tOK"},
      {"flags 0x0010", router(0, 0, 0, 0x10, 0, 0), "OUT1\tLV1\tIN1\t\tPNL1\tOK"},
      {"flags 3, response -1", router(0, 0, 0, 3, 0, -1), "OUT1\tLV1\tIN1\t Take, Lock\tPNL1\tUndefined"},
      {"response 26, input 7 of five", router(9, 9, 7, 1, 0, 26), "?\t?\t 7(?)\t Take\tPNL1\t?"},
      {"panel 12800", router(0, 0, 0, 1, 12800, 0), "OUT1\tLV1\tIN1\t Take\tPNL1\tOK"},
      {"panel -2", router(0, 0, 0, 1, -2, 0), "OUT1\tLV1\tIN1\t Take\tSCP -2\tOK"},
      {"a value beyond 16 bits", router(0, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
       "OUT1\tLV1\t?(?)\t?\t?\t?"},
      {"machine state -1", FormatMachineStatusRow(names, {kTime, 0, 0, -1}), "DECK1\t?"},
      {"machine beyond its names", FormatMachineStatusRow(names, {kTime, 0, 1, 6}), "<none>"},
      {"error of an unnamed board", FormatErrorStatusRow(names, {kTime, 0, 4, "x"}), "?\tx"},
      {"error line of an unnamed board", FormatErrorEventLine(names, {kTime, 0, 4, "x"}), "<none>"},
      {"router line", FormatRouterEventLine(names, {kTime, 0, 0, 1, 7, 1, 0, 0}),
       "Router\tTAKE: Output: OUT1, Level: LV2, Input: ?, Status Flags:  Take, Panel: PNL1, Response Code: OK"},
      {"empty panel list", FormatRouterStatusRow(empty, {kTime, 0, 0, 0, 0, 1, 0, 0}), "?\t?\t 0(?)\t Take\t 0\tOK"},
  };
  for (const auto& c : cases) EXPECT_EQ(After(c.row), c.cells) << c.what;
}

TEST(EventRecords, PanelTexts) {
  auto three = Names(0, 0, 0, 0, 3, 0, 0);
  auto none = Names(0, 0, 0, 0, 0, 0, 0);
  auto channels = Names(0, 0, 0, 0, 0, 0, 40);
  struct Case {
    std::int16_t panel;
    const NameCacheSet& names;
    const char* text;
  };
  const Case cases[] = {
      {0, none, " 0"},
      {-2, none, "SCP -2"},
      {-1501, none, "-1501"},
      {12800, three, "PNL1"},
      {-1, none, "-1"},
      {20000, none, " 20000"},
      {-1530, channels, "CH7"},
      {-1500, channels, "SCP -1500"},
      {-4096, Names(0, 0, 0, 0, 3000, 0, 0), "PL 1- 0"},
      {-4000, Names(0, 0, 0, 0, 3000, 0, 0), "PL 1- 96"},
  };
  for (const auto& c : cases) EXPECT_EQ(PanelText(c.panel, c.names), c.text) << c.panel;
}

TEST(EventRecords, MessagesShowTheirFirstByteOnlyAsAParenthesis) {
  EXPECT_EQ(ErrorMessageText(B({'(', 'a', ')'})), " (a)");
  EXPECT_EQ(ErrorMessageText(B({'X', 'a', 'b'})), "ab");
  EXPECT_EQ(ErrorMessageText({}), "");
  EXPECT_EQ(After(FormatSuiteErrorEventLine(kTime, 0, B({'o', 'k'}))), "TKS\tERROR: Message: ok");
}

TEST(DisplayStatements, ConditionBoundsAndTerminator) {
  DateFilter none;
  EXPECT_EQ(AddFilterClauses("SELECT * FROM \"Table5\"", "", none).sql, "SELECT * FROM \"Table5\";");
  DateFilter upper = none;
  upper.NoEndLimit = false;
  upper.FilterEnd = {2014, 12, 31, 23, 59, 30};
  auto q = AddFilterClauses("SELECT * FROM \"Table1\"", "", upper);
  EXPECT_EQ(q.sql, "SELECT * FROM \"Table1\" WHERE \"Date/Time\" <= ?1;");
  // Minute resolution: a record at 23:59:30 lies beyond this bound.
  EXPECT_EQ(q.params, std::vector<std::string>{"2014-12-31 23:59:00"});
  DateFilter both = upper;
  both.NoStartLimit = false;
  both.FilterStart = {2014, 1, 1, 0, 0, 0};
  auto b = AddFilterClauses("SELECT * FROM \"Table3\"", "\"Info Type\" = 2", both);
  EXPECT_EQ(b.sql, "SELECT * FROM \"Table3\" WHERE \"Info Type\" = 2 AND \"Date/Time\" >= ?1 AND \"Date/Time\" <= ?2;");
}

TEST(DisplayStatements, RepeatedSortsReverseOneColumnAndARangeIsAscending) {
  DisplayQuery q{"SELECT * FROM \"Table1\" WHERE \"Info Type\" = 2;", {}};
  const std::string output = " ORDER BY \"Output\"";
  const char* expected[] = {" ASC;", " DESC;", " ASC;"};
  for (const char* tail : expected) {
    ASSERT_TRUE(SortDisplayQuery(q, output, true));
    EXPECT_EQ(q.sql, "SELECT * FROM \"Table1\" WHERE \"Info Type\" = 2" + output + tail);
  }
  ASSERT_TRUE(SortDisplayQuery(q, " ORDER BY \"Level\"", true));
  EXPECT_EQ(q.sql, "SELECT * FROM \"Table1\" WHERE \"Info Type\" = 2 ORDER BY \"Level\" ASC;");
  ASSERT_TRUE(SortDisplayQuery(q, " ORDER BY \"Level\",\"Input\"", false));
  EXPECT_EQ(q.sql, "SELECT * FROM \"Table1\" WHERE \"Info Type\" = 2 ORDER BY \"Level\",\"Input\";");
  const auto before = q.sql;
  EXPECT_FALSE(SortDisplayQuery(q, "", true));
  EXPECT_EQ(q.sql, before);
  EXPECT_EQ(QuotedName("a\"b"), "\"a\"\"b\"");
}

}  // namespace
}  // namespace suite::journalviewer
