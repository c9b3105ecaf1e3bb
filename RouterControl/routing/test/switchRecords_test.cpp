// The switch record and switch list: reset, switch ids, observer counts, progress-bit text,
// record lines and response texts.

#include <gtest/gtest.h>

#include "RouterControl/core/records/rcDataFactory.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

TEST(SwitchRecords, AResetStartsANewUseAndKeepsTheEntriesAndThePoolPlace) {
  RCDataList list(17);
  // The use held 200 entries when a stage handed it on, then 3; a resolver filled the entry
  // past its count and kept it out.
  list.listCount = RCDataList::kMaxEntries;
  (void)list.Done(RCDataList::LIST_OK);
  list.listCount = 3;
  list.rcData[3].SetResponse(E_INVALID);
  list.cpid = 4;
  list.switchStatus = RCDataList::SW_1OK;
  list.takeCount = 9;
  list.IncrementObserverCount();
  list.ErrorResponse();
  list.NotifyCalled();
  list.rcData[0].SetInput(7);
  list.rcData[0].SetResponse(E_LOCKED);
  list.rcData[199].SetMode(0x0002);
  const std::uint16_t id = RCDataList::theSwitchId;
  list.Reset();
  EXPECT_EQ(list.switchId, id);
  EXPECT_EQ(RCDataList::theSwitchId, static_cast<std::uint16_t>(id + 1));
  EXPECT_EQ(list.listCount, 0);
  EXPECT_EQ(list.cpid, 0);
  EXPECT_EQ(list.switchStatus, 0u);
  EXPECT_TRUE(list.IsFree());
  EXPECT_TRUE(list.AllResponsesOk());
  EXPECT_FALSE(list.IsNotifyCalled());
  EXPECT_EQ(list.GetPathFunction(), nullptr);
  EXPECT_EQ(list.rcData[0].GetResponse(), E_OK);
  EXPECT_EQ(list.rcData[0].GetInput(), 7) << "entry fields other than response and status are kept";
  EXPECT_EQ(list.rcData[199].GetStatus(), 0);
  EXPECT_EQ(list.rcData[3].GetResponse(), E_OK);
  EXPECT_EQ(list.takeCount, 9) << "the take count is not a reset's";
  EXPECT_EQ(list.GetIndex(), 17);
  EXPECT_EQ(RCDataList().GetIndex(), -1);
}

TEST(SwitchRecords, SwitchIdsWrapAfter65536Resets) {
  RCDataList list;
  const std::uint16_t first = list.switchId;
  for (int k = 0; k < 65536; ++k) list.Reset();
  EXPECT_EQ(list.switchId, first);
}

TEST(SwitchRecords, ModeAndStatusShareOneWordAndObserversHoldAList) {
  RCData entry;
  entry.SetMode(0x0040);
  EXPECT_EQ(entry.GetStatus(), 0x0040);
  entry.SetStatus(0x0002);
  EXPECT_EQ(entry.GetStatus(), 0x0002);

  RCDataList list;
  list.IncrementObserverCount();
  EXPECT_EQ(list.IncrementObserverCount(), 2);
  list.DoneWithList();
  EXPECT_FALSE(list.IsFree());
  list.DoneWithList();
  EXPECT_TRUE(list.IsFree());

  std::unique_ptr<RouterStatus> made(RCDataFactory::CreateRouterStatus());
  EXPECT_EQ(made->GetInput() | made->GetOutput() | made->GetLevel() | made->GetResponse(), 0);
}

TEST(SwitchRecords, ProgressBitsAsTextLineUpUnderTheColumnHeads) {
  RCDataList list;
  list.switchStatus = RCDataList::SW_1OK | RCDataList::SW_NTF;
  char text[29];
  EXPECT_STREQ(list.GetStatus(text), "|X| | | | | | | | | | |X| | ");
  EXPECT_EQ(std::string(RCDataList::STAT_HEADER_1).size(), 27u);
  EXPECT_EQ(std::string(RCDataList::STAT_HEADER_4), "+-+-+-+-+-+-+-+-+-+-+-+-+-+");
  // The labels read downwards: column 23 is NTF, the bit set above.
  EXPECT_EQ(
      std::string() + RCDataList::STAT_HEADER_1[23] + RCDataList::STAT_HEADER_2[23] + RCDataList::STAT_HEADER_3[23],
      "NTF");
}

TEST(SwitchRecords, ResponseTextsIncludingTheUnnamed) {
  const std::pair<std::uint16_t, const char*> cases[] = {
      {0, "E_OK"},     {4, "E_INVALID"},      {18, "E_NOT_FOR_ME"}, {27, "E_VIRTUAL_ERR"},
      {28, "UNKNOWN"}, {0xFFFE, "E_STANDBY"}, {0xFFFF, "E_UNDEF"},  {0x8000, "UNKNOWN"},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_STREQ(RouterSwitch::TranslateResponseCode(code), text) << code;
    EXPECT_STREQ(RouterControlBase::GetResponseTranslation(code), text) << code;
  }
}

TEST(SwitchRecords, RecordLinesShowTheVirtualInputAndTheResponseText) {
  RCDataList list;
  list.listCount = 2;
  RCData& e = list.rcData[1];
  e.SetLevel(2), e.SetInput(0x8005), e.SetOutput(7), e.SetPhysicalLevel(2), e.SetPhysicalInput(5);
  e.SetPhysicalOutput(7), e.SetStatus(1), e.SetPassword(90), e.SetResponseCpid(3), e.SetResponse(E_INVALID);
  const std::string text = test::Printed([&] { list.rcData[0].Show(0), e.Show(1); });
  EXPECT_EQ(text,
            "  ###   lvl     in   out  plvl   pin  pout   vin stat pwd rcpid resp\n"
            " ---- -----  ----- ----- ----- ----- ----- ----- ---- --- ----- ----\n"
            "   0:     0      0     0     0     0     0     0 0000   0     0 0000 \n"
            "   1:     2 V    5     7     2     5     7     0 0001  90     3 0004 E_INVALID\n");
  EXPECT_EQ(e.GetInput(), 0x8005);

  const std::string shown = test::Printed([&] { list.Show(); });
  EXPECT_NE(shown.find("== RCDataList ====="), std::string::npos);
  EXPECT_NE(shown.find("  execute time = null\n"), std::string::npos);
  EXPECT_NE(shown.find("       task id = 0x00000000 (\?\?\?)\n"), std::string::npos);
  EXPECT_NE(shown.find("E_INVALID\n===================="), std::string::npos);
}

}  // namespace
}  // namespace rc
