#include "Orin/crvtabs32/tables/VantorSystemTable.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/sets/VantorLevelSet.h"
#include "Orin/crvtabs32/tables/VantorControlPanelDefaultTable.h"
#include "Orin/crvtabs32/tables/VantorMasterControlDescription.h"
#include "Orin/crvtabs32/tables/VantorSystemDelegationTable.h"
#include "Orin/crvtabs32/test/TestFiles.h"

namespace suite::crvtabs {
namespace {

// Word k of a record: 0x(k+1) 0x(k+1)+0x80, so every word differs from its neighbours.
test::Bytes words(int count, int first = 0) {
  test::Bytes bytes;
  for (int k = first; k < first + count; ++k) {
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(k + 1), static_cast<std::uint8_t>(k + 0x81)});
  }
  return bytes;
}

std::uint16_t word(int k) {
  return static_cast<std::uint16_t>(((k + 1) << 8) | (k + 0x81));
}

class VantorSystemTableTest : public test::InstallRootTest {
 protected:
  void SetUp() override {
    InstallRootTest::SetUp();
    path_ = root_ / "mcs.cfg";
    test::writeFile(
        path_,
        test::container({
            {"mcs_desc", test::concat({test::name8("CHAN1"), words(18), {0xEE, 0xEE}})},
            {"mcs_syst", test::concat({words(1), test::name8("VIDTBL"), test::name8("AUDTBL"), test::name8("MCTBL"),
                                       test::name8("INSET"), test::name8("OUTSET"), test::name8("LEVSET")})},
            {"sys_delg", words(16)},
            {"mcs_cpdc", words(10)},
            {"MCSLEV", words(14)},
        }));
  }
  std::filesystem::path path_;
};

TEST_F(VantorSystemTableTest, EveryListOfTheMasterControl) {
  CompositeFile file(path_.string());
  const VantorMasterControlDescription channels(file);
  ASSERT_EQ(channels.NumChannels(), 1);
  EXPECT_EQ(std::string(channels.GetName(0), 8), "CHAN1   ");
  EXPECT_EQ(channels.GetVideo(0), word(0));
  EXPECT_EQ(channels.GetAudio56(0), word(3));
  EXPECT_EQ(channels.GetdurSilent(0), word(9));
  EXPECT_EQ(channels.GetAS_Flag(0), word(11));
  EXPECT_EQ(channels.Getiso4MulAdd(0), word(15));
  EXPECT_EQ(channels.GetsameBkgdTbl(0), word(17));

  const VantorSystemTable systems(file);
  EXPECT_EQ(systems.GetSystemNumber(0), word(0));
  EXPECT_EQ(std::string(systems.GetMcsMachineControlTable(0), 8), "MCTBL   ");
  EXPECT_EQ(std::string(systems.GetLevelSetName(0), 8), "LEVSET  ");

  const VantorSystemDelegationTable delegation(file);
  EXPECT_EQ(delegation.GetcpLBN(0), word(0));
  EXPECT_EQ(delegation.GetmcsIndex(0, 14), word(15)) << "the last word of the record";
  try {
    delegation.GetmcsIndex(0, 15);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Channel number is out of range in the Vantor System Delegation Table.");
  }

  const VantorControlPanelDefaultTable defaults(file);
  EXPECT_EQ(defaults.GetLogicalBoardNumber(0), word(0));
  EXPECT_EQ(defaults.GetSystemNumber(0), word(1));
  EXPECT_EQ(defaults.GetButtonFunction(0, 7), word(9));
  EXPECT_THROW(defaults.GetButtonFunction(0, 8), Error);

  const VantorLevelSet levels(file, "mcslev");
  EXPECT_EQ(levels.GetExternalLogicalLevel(0, 6), word(6));
  EXPECT_EQ(levels.GetInternalLogicalLevel(0, 0), word(7));
  EXPECT_THROW(levels.GetInternalLogicalLevel(0, -1), Error);
}

}  // namespace
}  // namespace suite::crvtabs
