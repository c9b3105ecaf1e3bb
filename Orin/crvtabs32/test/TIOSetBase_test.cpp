#include "Orin/crvtabs32/sets/TIOSetBase.h"

#include <gtest/gtest.h>

#include <functional>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/sets/TInputSet.h"
#include "Orin/crvtabs32/sets/TOutputSet.h"
#include "Orin/crvtabs32/test/PanelSet.h"

namespace suite::crvtabs {
namespace {

using TIOSetBaseTest = test::PanelSetTest;

TEST_F(TIOSetBaseTest, CategoriesAndEntriesOfAnInputSet) {
  CompositeFile file(path_.string());
  const TInputSet set(file, "cams");
  ASSERT_TRUE(set.IsValid());
  EXPECT_EQ(set.GetNumCategories(), 2);
  EXPECT_EQ(set.GetMnemonicLength(), 8);
  EXPECT_EQ(set.GetCategoryLength(), 8);
  EXPECT_EQ(set.GetTotalEntries(), 3) << "the closing record's count is not added";
  EXPECT_EQ(set.GetCategory(1), "VTRS    ");
  EXPECT_EQ(set.GetNumEntries(1), 1);
  EXPECT_EQ(set.CatEntry2Index(1, 0), 2);
  EXPECT_EQ(set.GetEntryNum(0, 1), 0x0202);
  EXPECT_EQ(set.GetIONum(0, 1), 0x0022);
  EXPECT_EQ(set.GetIONum(2), 0x0011);
  EXPECT_EQ(set.GetMnemonic(0, 1), "Cam-Two ");
  EXPECT_EQ(set.GetIOName(1, 0), "VTR1    ");
  EXPECT_EQ(set.LogicalLookup(0x0011), 0) << "the lower of two positions";
  EXPECT_EQ(set.LogicalLookup(0x0099), 0xFFFF);
}

TEST_F(TIOSetBaseTest, NumbersFromClientsAreRangeChecked) {
  CompositeFile file(path_.string());
  const TInputSet set(file, "CAMS");
  const std::function<void()> calls[] = {
      [&] { set.GetCategory(2); },    [&] { set.GetCategory(-1); },      [&] { set.GetNumEntries(2); },
      [&] { set.GetEntryNum(0, 2); }, [&] { set.GetIONum(1, 1); },       [&] { set.GetIONum(3); },
      [&] { set.GetIONum(-1); },      [&] { set.CatEntry2Index(5, 0); }, [&] { set.GetMnemonic(0, -1); },
      [&] { set.GetIOName(2, 0); },   [&] { set.GetMnemonic(3); },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    EXPECT_THROW(calls[i](), Error) << "call " << i;
  }
}

TEST_F(TIOSetBaseTest, OutputSetWithItsLevelList) {
  CompositeFile file(path_.string());
  const TOutputSet set(file, "MONS");
  EXPECT_EQ(set.GetNumEntries(1), 0) << "a category marked unused";
  EXPECT_EQ(set.GetTotalEntries(), 2);
  EXPECT_EQ(set.GetLevelSetName(0, 0), "LEVS");
  EXPECT_EQ(set.GetLevelSetName(0, 1), "L2");
  EXPECT_EQ(set.GetButtonNumber(0, 1), 0x0022);
}

TEST_F(TIOSetBaseTest, RefusesSetsItCannotLayOut) {
  struct Case {
    const char* set;
    std::string error;
  };
  const Case cases[] = {
      {"NOPE", "Couldn't find set NOPE in TIOSetBase::TIOSetBase."},
      {"NOLIST", "Couldn't find set NOLIST in TIOSetBase::TIOSetBase."},
      {"ORPHAN", "There were no panels using set ORPHAN.  Can't determine set type in TIOSetBase::TIOSetBase."},
      {"BIG", "Control panels with >20 categories are not currently supported in TIOSetBase::TIOSetBase."},
      {"SER", "Serial panels are not currently supported in TIOSetBase::TIOSetBase."},
  };
  CompositeFile file(path_.string());
  for (const auto& c : cases) {
    try {
      TInputSet set(file, c.set);
      ADD_FAILURE() << c.set;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
  EXPECT_EQ(TInputSet(file, "TWENTY").GetNumCategories(), 20);
  const std::string info = "1\nSER2 4 4 2 EEEE 4 none none\n";
  test::writeFile(root_ / "Config" / "Common" / "cp_info", test::Bytes(info.begin(), info.end()));
  EXPECT_EQ(TInputSet(file, "SER2").GetNumCategories(), 2) << "model 0xEEEE with two categories";
}

TEST_F(TIOSetBaseTest, PrefersTheSetInCpioUnlessRefused) {
  test::writeFile(root_ / "active" / "CPIO.CFG", test::container({{"CAMS", test::camsSet("FromCpio")}}));
  CompositeFile file(path_.string());
  EXPECT_EQ(TInputSet(file, "CAMS").GetMnemonic(0), "FromCpio");
  EXPECT_EQ(TInputSet(file, "CAMS", true).GetMnemonic(0), "Cam-One ");
  EXPECT_EQ(TOutputSet(file, "MONS").GetMnemonic(0), "Mon-A   ") << "a set CPIO.CFG lacks";
}

TEST_F(TIOSetBaseTest, ChangedMnemonicsAreSavedIntoTheSetFile) {
  {
    CompositeFile file(path_.string(), CompositeFile::Access::ReadWrite);
    TInputSet set(file, "CAMS", true);
    set.SetMnemonic("AB", 0, 0);
    set.SetMnemonic("TOOLONGMNEM", 1, 0);
    EXPECT_EQ(set.GetMnemonic(0, 0), "AB      ");
    set.Save();
    EXPECT_EQ(set.GetMnemonic(1, 0), "TOOLONGM");
    EXPECT_EQ(set.GetIONum(1, 0), 0x0011) << "numbers survive the write";
  }
  const auto bytes = test::readFile(path_);
  EXPECT_EQ(formats::decodeContainerCrc(std::span<const std::uint8_t, 6>(bytes.data(), 6)),
            formats::containerCrc(bytes))
      << "the file's CRC follows its new contents";
  CompositeFile file(path_.string());
  const TInputSet set(file, "CAMS", true);
  EXPECT_EQ(set.GetMnemonic(0, 0), "AB      ");
  EXPECT_EQ(set.GetMnemonic(0, 1), "Cam-Two ");
  EXPECT_EQ(set.GetMnemonic(1, 0), "TOOLONGM");
}

}  // namespace
}  // namespace suite::crvtabs
