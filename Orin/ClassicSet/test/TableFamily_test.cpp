#include "Orin/ClassicSet/layouts/TableFamily.h"

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"

#include <gtest/gtest.h>

namespace orin::classic {
namespace {

TEST(TableFamily, MembersAreNamedOnceIgnoringCase)
{
    LegacyConfiguration config;
    TableFamily& cats = *config.tables(LegacyTables::CategorySets);
    Table* main = cats.createTable("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name(), "Main");
    EXPECT_EQ(cats.table("MAIN"), main);
    EXPECT_EQ(cats.createTable("MAIN"), nullptr);
    EXPECT_EQ(cats.count(), 1);
    EXPECT_EQ(cats.item(1), main);
    EXPECT_EQ(cats.item(0), nullptr);
    EXPECT_EQ(cats.item(2), nullptr);
    EXPECT_EQ(main->fields(), std::vector<std::string>{"Mnemonic"});
    EXPECT_EQ(main->traits(), (std::vector<std::string>{"InOut", "Set type"}));
}

TEST(TableFamily, SetNamesMustBePlainAndShort)
{
    LegacyConfiguration config;
    TableFamily& levels = *config.tables(LegacyTables::LevelSets);
    for (const char* bad : {"", "NINECHARS", "../X", "A/B", "A\\B", ".HIDDEN", "TWO WORD", "*"})
        EXPECT_EQ(levels.createTable(bad), nullptr) << bad;
    for (const char* good : {"A.B", "EIGHTCHR", "LVL_1"}) EXPECT_NE(levels.createTable(good), nullptr) << good;
}

TEST(TableFamily, SetTypeChoosesTheLayoutOfInputAndOutputSets)
{
    LegacyConfiguration config;
    TableFamily& inputs = *config.tables(LegacyTables::InputSets);
    TableFamily& outputs = *config.tables(LegacyTables::OutputSets);
    struct Case {
        TableFamily* family;
        const char* setType;
        const char* firstField;
    };
    const Case cases[] = {
        {&inputs, "cp6350", "Input"},          {&inputs, "CP6350", "Input"},
        {&inputs, "MC6120L", "Machine Control"}, {&inputs, "mc6120D", "Category"},
        {&inputs, "cp6100", "Category"},       {&outputs, "mc6120D", "MachineControl"},
        {&outputs, "mc6120l", "Control Panel"}, {&outputs, "", "Category"},
    };
    int n = 0;
    for (const auto& c : cases) {
        Table* t = c.family->createTable("S" + std::to_string(n++), std::string_view(c.setType));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->fields().front(), c.firstField) << c.setType;
    }
    EXPECT_EQ(inputs.createTable("NOTYPE"), nullptr);
}

}  // namespace
}  // namespace orin::classic
