#include "Orin/ClassicSet/table/Field.h"

#include <gtest/gtest.h>

namespace orin::classic {
namespace {

TEST(ColumnText, ReadsAndWritesAtFixedColumns)
{
    struct Case {
        const char* line;
        int position, size;
        bool trim;
        const char* read;
    };
    const Case reads[] = {
        {"0123456789AB", 10, 8, true, "AB"},     // line ends inside the column
        {"0123456789", 10, 8, true, ""},         // line ends before the column
        {"abcde  xy    ", 5, 8, false, "  xy"},  // leading blanks kept
        {"abcde  xy    ", 5, 8, true, "xy"},
        {"head: rest of the line ", 6, -1, true, "rest of the line"},
        {"tab\there", 0, 8, true, "tab\there"},  // only blanks are trimmed
    };
    for (const auto& c : reads) EXPECT_EQ(readColumn(c.line, c.position, c.size, c.trim), c.read) << c.line;

    struct WriteCase {
        const char* line;
        int position, size;
        const char* value;
        const char* written;
        bool fits;
    };
    const WriteCase writes[] = {
        {"", 5, 4, "ab", "     ab  ", true},
        {"0123456789", 2, 3, "ab", "01ab 56789", true},
        {"012", 2, 3, "ab", "01ab ", true},
        {"", 0, 4, "abcdef", "abcd", false},
        {"0123456789012345678901234567890123456789", 23, -1, "levels", "01234567890123456789012levels", true},
    };
    for (const auto& c : writes) {
        std::string line = c.line;
        EXPECT_EQ(writeColumn(line, c.position, c.size, c.value), c.fits) << c.value;
        EXPECT_EQ(line, c.written);
    }
}

TEST(Field, ConvertsIntoItsKind)
{
    const auto number = Field::numeric("Port", 0, 4);
    struct Case {
        Value in;
        Value out;
    };
    const Case numbers[] = {
        {"  42 ", 42}, {"-7", -7}, {"+3", 3}, {"2.5", 2}, {"3.5", 4}, {"", Value()}, {"   ", Value()},
        {"4a", Value()}, {"99999999999", Value()}, {Value(), Value()}, {12, 12},
    };
    for (const auto& c : numbers) EXPECT_EQ(number->convert(c.in), c.out) << c.in.toText();

    const auto exp = Field::boolean("Exp", 0, 1, "Y", "N", false);
    const auto logical = Field::boolean("Logical mode", 0, 1, "L", " ", true);
    const Case expCases[] = {{"y", true}, {" Y", true}, {"n", false}, {"", false}, {"X", false}, {1, false}, {true, true}};
    for (const auto& c : expCases) EXPECT_EQ(exp->convert(c.in), c.out) << c.in.toText();
    const Case logicalCases[] = {{"", false}, {"l", true}, {"X", true}};
    for (const auto& c : logicalCases) EXPECT_EQ(logical->convert(c.in), c.out) << c.in.toText();

    std::string line;
    EXPECT_TRUE(logical->writeValue(line, false));
    EXPECT_EQ(line, " ");
    const auto vbit = Field::boolean("V-bit enable", 0, 7, "Enable", "Disable", false);
    line.clear();
    vbit->writeValue(line, true);
    EXPECT_EQ(line, "Enable ");
}

TEST(Field, NewRecordValuesAreTheKindsDefaults)
{
    EXPECT_EQ(Field::string("Name", 0, 8)->defaultValue(), Value(""));
    EXPECT_TRUE(Field::numeric("Port", 0, 2)->defaultValue().isEmpty());
    EXPECT_EQ(Field::boolean("Sample", 0, 1, "A", "B", true)->defaultValue(), Value(true));
}

TEST(Field, ReportsAValueWiderThanItsColumn)
{
    std::string line;
    EXPECT_FALSE(Field::numeric("PLevel", 0, 1)->writeValue(line, 10));
    EXPECT_EQ(line, "1");
    line.clear();
    EXPECT_TRUE(Field::numeric("Port", 0, 2)->writeValue(line, Value()));
    EXPECT_EQ(line, "  ");
}

}  // namespace
}  // namespace orin::classic
