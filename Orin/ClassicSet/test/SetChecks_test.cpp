#include "Orin/ClassicSet/folder/SetChecks.h"

#include "Orin/ClassicSet/test/TempFolder.h"

#include <gtest/gtest.h>

namespace orin::classic {
namespace {

using testing::TempFolder;
using testing::writeBytes;

TEST(SetChecks, NamesTheFirstThingThatIsMissing)
{
    TempFolder root;
    struct Case {
        const char* what;
        std::vector<const char*> files;
        const char* reason;
    };
    const Case cases[] = {
        {"all three", {"networkd", "sb_portp", "sw_descr"}, ""},
        {"names in another case", {"NETWORKD", "Sb_PortP", "sw_descr"}, ""},
        {"no networkd nor sw_descr", {"sb_portp"}, "The Network Description table is missing."},
        {"no sb_portp", {"networkd", "sw_descr"}, "The Serial Protocol table is missing."},
        {"a folder in place of a file", {"networkd", "sb_portp", "sw_descr/"}, "The Switcher Description table is missing."},
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto folder = root / ("S" + std::to_string(n++));
        std::filesystem::create_directories(folder);
        for (std::string f : c.files) {
            if (f.back() == '/')
                std::filesystem::create_directories(folder / f);
            else
                writeBytes(folder / f, "");
        }
        const Status st = isValidConfiguration(folder);
        EXPECT_EQ(st.ok, std::string(c.reason).empty()) << c.what;
        EXPECT_EQ(st.reason, c.reason) << c.what;
        EXPECT_EQ(isValidConfiguration(folder.string() + "/").reason, c.reason) << c.what;
    }
    EXPECT_EQ(isValidConfiguration(root / "NONE").reason, "The specified folder does not exist.");
}

TEST(SetChecks, TwoSetsShareTheCommonPasswordTable)
{
    TempFolder root;
    testing::writeMinimalSet(root / "SETA");
    testing::writeMinimalSet(root / "SETB");
    std::string reason;
    EXPECT_EQ(readPasswordTable(root / "SETA", &reason), nullptr);
    EXPECT_EQ(reason, "The password file does not exist.");

    writeBytes(root / "COMMON" / "password", "secret99  7 \r\nabc       12\r\n");
    auto a = readPasswordTable(root / "SETA", &reason);
    auto b = readPasswordTable(root / "SETB");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(reason, "");
    EXPECT_NE(a.get(), b.get());
    ASSERT_EQ(a->count(), 2);
    EXPECT_EQ(a->item(1)->field("Password"), Value("secret"));
    EXPECT_EQ(a->item(1)->field("Level"), Value(7));
    EXPECT_EQ(b->item(2)->field("Level"), Value(12));
}

TEST(SetChecks, ControlDefaultsLayoutFollowsTheLongestLine)
{
    TempFolder dir;
    EXPECT_TRUE(isControlDefaultsPre61(dir / "mcs_scd"));
    writeBytes(dir / "mcs_scd", std::string(80, 'x') + "\r\nshort\r\n");
    EXPECT_TRUE(isControlDefaultsPre61(dir / "mcs_scd"));
    writeBytes(dir / "mcs_scd", "short\r\n" + std::string(81, 'x') + "\r\n");
    EXPECT_FALSE(isControlDefaultsPre61(dir / "mcs_scd"));
}

}  // namespace
}  // namespace orin::classic
