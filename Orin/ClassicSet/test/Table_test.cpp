#include "Orin/ClassicSet/table/Table.h"

#include "Orin/ClassicSet/layouts/SetSchema.h"
#include "Orin/ClassicSet/layouts/TableLayout.h"
#include "Orin/ClassicSet/test/TempFolder.h"

#include <gtest/gtest.h>

namespace orin::classic {
namespace {

std::unique_ptr<Table> tableOf(LegacyTable id) { return buildTable(singleTableSpec(id).layout, "t"); }

// The line filled with blanks to `width`, with its line end.
std::string padded(std::string line, std::size_t width) { return line.append(width - line.size(), ' ') + "\r\n"; }

std::string roundTripped(LegacyTable id, const std::string& input)
{
    auto table = tableOf(id);
    table->parse(input);
    std::string out;
    EXPECT_TRUE(table->render(out));
    return out;
}

TEST(Table, NormalisesWhatItReadsWhenWritten)
{
    struct Case {
        const char* what;
        LegacyTable table;
        std::string input;
        std::string written;
    };
    const Case cases[] = {
        {"padding and a true flag", LegacyTable::NetworkDescription, "BOARD1    r  SB  10.0.0.1\r\n",
         padded("BOARD1    R  SB  10.0.0.1", 32)},
        {"numbers lose leading zeros and blanks", LegacyTable::NonSequentialPathFinding, "005        12 \r\n",
         padded("5          12", 40)},
        {"text is trimmed into its column", LegacyTable::Exclusion, "  CAM1         VTR1  \r\n",
         "CAM1           VTR1    \r\n"},
        {"LF line ends become CR LF, a last line without end counts", LegacyTable::PathFindingName, "A\nB",
         "A       \r\nB       \r\n"},
        {"blank lines are skipped", LegacyTable::PathFindingName, "A\r\n   \r\n\r\nB\r\n", "A       \r\nB       \r\n"},
        {"a line with a tab is a record", LegacyTable::PathFindingName, "\t\r\n", "\t       \r\n"},
        {"header lines are skipped and written again", LegacyTable::YLine,
         "x\r\ny\r\nSW1      VIDEO    CAM1     MON1\r\n",
         "Switcher Level    Input    Output\r\n------------------------------------\r\n" +
             padded("SW1      VIDEO    CAM1     MON1", 35)},
        {"a file of header lines only is an empty table", LegacyTable::YLine, "Switcher\r\n-----\r\n", ""},
        {"an empty file stays empty", LegacyTable::SwitcherDescription, "", ""},
        {"columns of no field are not kept", LegacyTable::SwitcherDescription,
         std::string(87, ' ') + "OXXXXXXXXA\r\n", std::string(87, ' ') + "O        A   \r\n"},
        {"a line whose text lies only in columns of no field is a blank line, as it is written",
         LegacyTable::SwitcherDescription, std::string(88, ' ') + "XXXXXXXX\r\nSW1\r\n", padded("SW1", 100)},
        {"a line whose only text no field's kind takes is a blank line, as it is written",
         LegacyTable::NetworkDescription, "          x\r\nBOARD1    r  SB  10.0.0.1\r\n",
         padded("BOARD1    R  SB  10.0.0.1", 32)},
        {"leading blanks of a header line stay", LegacyTable::StatusDisplayHeader, "   Studio A   \r\n",
         "   Studio A" + std::string(49, ' ') + "\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(roundTripped(c.table, c.input), c.written) << c.what;
}

TEST(Table, WritesEveryLineAsLongAsItsLastField)
{
    struct Case {
        LegacyTable table;
        std::size_t length;
    };
    const Case cases[] = {
        {LegacyTable::TimeStandard, 292}, {LegacyTable::KXVgaOption, 283}, {LegacyTable::KPDDevice, 101},
        {LegacyTable::SerialProtocol, 99}, {LegacyTable::SwitcherDescription, 100}, {LegacyTable::YLine, 35},
        {LegacyTable::MachineControl, 75}, {LegacyTable::TallyDependency, 44},
        {LegacyTable::VantorControlDefaultPost61, 93}, {LegacyTable::VantorControlDefaultPre61, 81},
    };
    for (const auto& c : cases) {
        auto table = tableOf(c.table);
        table->createRecord();
        std::string out;
        ASSERT_TRUE(table->render(out));
        const auto lastLine = out.substr(out.rfind("\r\n", out.size() - 3) == std::string::npos ? 0 : out.rfind("\r\n", out.size() - 3) + 2);
        EXPECT_EQ(lastLine.size(), c.length + 2) << singleTableSpec(c.table).name;
    }
}

TEST(Table, InsertedRecordTakesItsPositionButTheNextIndex)
{
    auto table = tableOf(LegacyTable::PathFindingName);
    table->createRecord().setField("name", "A");
    table->createRecord().setField("NAME", "B");
    table->createRecord(1).setField("Name", "C");
    table->createRecord(3).setField("Name", "D");
    table->createRecord(99).setField("Name", "E");
    std::string names;
    for (auto r : table->records()) names += r.field("Name").asText();
    EXPECT_EQ(names, "CADBE");
    EXPECT_EQ(table->item(1)->index(), 3);
    EXPECT_FALSE(table->item(0));
    EXPECT_FALSE(table->item(6));
    EXPECT_TRUE(table->item(1)->field("No such field").isEmpty());
}

TEST(Table, FieldsAreAddedOnlyWhileEmptyAndNamedOnce)
{
    Table table;
    EXPECT_TRUE(table.addField(Field::string("Name", 0, 8)));
    EXPECT_FALSE(table.addField(Field::string("NAME", 9, 8)));
    table.createRecord();
    EXPECT_FALSE(table.addField(Field::string("Other", 9, 8)));
}

TEST(Table, ExtraFieldsAreNamedByTheFirstLine)
{
    const auto& spec = familySpec(LegacyTables::SwitcherOutputs);
    auto table = buildTable(spec.layouts[0].layout, "SW1");
    table->parse("Out Name Sec Boar  S- PW VIDEO    AUDIO    \r\n"
                 "MON1     SEC1       SB 3  MON1V    MON1A    \r\n");
    EXPECT_EQ(table->fields(), (std::vector<std::string>{"Name", "Security board", "Board type", "Password level",
                                                          "VIDEO", "AUDIO"}));
    ASSERT_EQ(table->count(), 1);
    EXPECT_EQ(table->item(1)->field("audio"), Value("MON1A"));
    EXPECT_EQ(table->item(1)->field("Password level"), Value(3));

    auto fresh = buildTable(familySpec(LegacyTables::SwitcherInputs).layouts[0].layout, "SW2");
    EXPECT_TRUE(fresh->addExtraField("A"));
    EXPECT_TRUE(fresh->addExtraField("B"));
    EXPECT_FALSE(fresh->addExtraField("name"));
    EXPECT_EQ(*fresh->header(), "In Name  A        B        ");
    fresh->createRecord();
    EXPECT_FALSE(fresh->addExtraField("C"));
}

// A name the table already has would leave every later column read from the wrong place and a
// value lost on save: the file is refused with the table and the column named.
TEST(Table, AnExtraColumnNamedTwiceRefusesTheFile)
{
    const struct {
        const char* heading;
        const char* column;
    } cases[] = {
        {".In Name  VIDEO    VIDEO    AUDIO    ", "VIDEO"},
        {".In Name  VIDEO    video    AUDIO    ", "video"},
        {".In Name  VIDEO             AUDIO             KEY      ", ""},
        {".In Name  NAME     AUDIO    ", "NAME"},
    };
    for (const auto& c : cases) {
        auto table = buildTable(familySpec(LegacyTables::SwitcherInputs).layouts[0].layout, "STUDIO.inp");
        const Status st = table->parse(std::string(c.heading) + "\r\nCAM1     1        2        3        \r\n");
        EXPECT_FALSE(st) << c.heading;
        EXPECT_EQ(st.reason, std::string("The column name \"") + c.column + "\" of the table \"STUDIO.inp\" is used twice.");
        EXPECT_EQ(table->count(), 0) << c.heading;
    }
    auto table = buildTable(familySpec(LegacyTables::SwitcherInputs).layouts[0].layout, "STUDIO.inp");
    EXPECT_TRUE(table->parse(".In Name  VIDEO    AUDIO    \r\nCAM1     1        2        \r\n"));
    EXPECT_EQ(table->item(1)->field("AUDIO"), Value("2"));
}

TEST(Table, EmptyTableWritesAnEmptyFileOrNoneAtAll)
{
    testing::TempFolder dir;
    auto empty = tableOf(LegacyTable::YLine);
    ASSERT_TRUE(empty->save(dir / "ylinetab"));
    EXPECT_EQ(testing::readBytes(dir / "ylinetab"), "");

    testing::writeBytes(dir / "SW1.inp", "old");
    auto inputs = buildTable(familySpec(LegacyTables::SwitcherInputs).layouts[0].layout, "SW1");
    ASSERT_TRUE(inputs->save(dir / "SW1.inp"));
    EXPECT_EQ(testing::readBytes(dir / "SW1.inp"), "old");
}

TEST(Table, ValueWiderThanItsColumnFailsTheSaveAndWritesNothing)
{
    testing::TempFolder dir;
    testing::writeBytes(dir / "lev_conv", "kept\r\n");
    auto table = tableOf(LegacyTable::PartyLineLevel);
    auto r = table->createRecord();
    r.setField("Switcher", "SW1");
    r.setField("PLevel", 10);
    const Status st = table->save(dir / "lev_conv");
    EXPECT_FALSE(st);
    EXPECT_NE(st.reason.find("\"PLevel\" in record 1"), std::string::npos) << st.reason;
    EXPECT_EQ(testing::readBytes(dir / "lev_conv"), "kept\r\n");
    EXPECT_EQ(r.field("PLevel"), Value(10));  // the value in memory is not cut
}

TEST(Table, CopyHasTheLayoutAndTraitsButNoRecordsOrName)
{
    Table proto;
    proto.setIgnoreBlankLines(false);
    proto.addField(Field::string("Mnemonic", 0, 8, false));
    proto.addTrait(Field::string("Set type", 8, 8));
    proto.setTrait("Set type", "cp6350");
    proto.setTrait("set type", "ignored");  // trait names are exact
    auto copy = proto.copy();
    EXPECT_EQ(copy->name(), "");
    EXPECT_EQ(copy->fields(), std::vector<std::string>{"Mnemonic"});
    EXPECT_EQ(copy->trait("Set type"), Value("cp6350"));
    EXPECT_TRUE(copy->trait("set type").isEmpty());
    copy->parse("A\r\n\r\nB\r\n");
    EXPECT_EQ(copy->count(), 3);
}

}  // namespace
}  // namespace orin::classic
