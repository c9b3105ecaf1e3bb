#include "suite/programs/DirectControl/DirectControlForm.h"

#include <gtest/gtest.h>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/DirectControl/TypedNumber.h"
#include "suite/programs/DirectControl/test/TableComponents.h"

namespace suite::directcontrol {
namespace {

using testing::TableComponents;

using platform::ui::Answer;

TEST(TypedNumber, ReadsTheNumberTheTextBeginsWith) {
  struct Case {
    const char* text;
    std::optional<std::int16_t> value;
  } cases[] = {{"12abc", 12},
               {" 1 2", 12},
               {"", 0},
               {"abc", 0},
               {"-7", -7},
               {"2.5", 2},
               {"3.5", 4},
               {"1e2", 100},
               {"12e", 12},
               {"32767", 32767},
               {"-32768", -32768},
               {"32768", std::nullopt},
               {"99999999999", std::nullopt},
               {"1-2", 1}};
  for (const auto& c : cases) EXPECT_EQ(TypedNumber(c.text), c.value) << c.text;
}

class DirectControlTest : public ::testing::Test {
 protected:
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  TableComponents cmp_;
  DirectControlForm form_{cmp_};
  void SetUp() override { form_.Show(); }
};

TEST_F(DirectControlTest, ALevelShowsTheLimitsOfItsSwitcher) {
  ASSERT_EQ(form_.LevelList.ListCount(), 2);
  EXPECT_EQ(form_.LevelList.List(0), "MAIN/VIDEO");
  EXPECT_EQ(form_.OutputLimits.Caption(), "()");
  form_.LevelList.clickItem(0);
  EXPECT_EQ(form_.InputLimits.Caption(), "(0 - 63)");
  EXPECT_EQ(form_.OutputLimits.Caption(), "(0 - 31)");
  EXPECT_EQ(cmp_.calls, std::vector<std::string>{"StartNotify CardWatch Display"});
}

TEST_F(DirectControlTest, OnlyTheLatestQueryFillsTheFields) {
  form_.LevelList.clickItem(1);
  form_.PhysicalOutput.SetText("12abc");
  form_.PhysicalInput.SetText("5");
  form_.UpdateButton.click();
  EXPECT_EQ(form_.PhysicalInput.Text(), "");
  form_.UpdateButton.click();
  EXPECT_EQ(cmp_.calls.back(), "status 12 1");
  EXPECT_EQ(form_.PendingRequest(), 2);
  cmp_.on.PhysicalStatus(1, 12, 3, 0, 0);  // the earlier query's answer: dropped
  EXPECT_EQ(form_.PhysicalInput.Text(), "");
  EXPECT_EQ(form_.LevelList.ListIndex(), 1);
  cmp_.on.PhysicalStatus(2, 12, 7, 0, 0);
  EXPECT_EQ(form_.PhysicalOutput.Text(), "12");
  EXPECT_EQ(form_.PhysicalInput.Text(), "7");
  EXPECT_EQ(form_.LevelList.ListIndex(), 0);
  EXPECT_EQ(form_.InputLimits.Caption(), "(0 - 63)");
  EXPECT_EQ(form_.PendingRequest(), -1);
  struct Case {
    std::int16_t input, flags;
    const char* shown;
  } cases[] = {{-1, 0, ""}, {4, 0x0080, "?"}, {4, 0x0001, "4"}};
  for (const auto& c : cases) {
    form_.UpdateButton.click();
    cmp_.on.PhysicalStatus(form_.PendingRequest(), 12, c.input, 0, c.flags);
    EXPECT_EQ(form_.PhysicalInput.Text(), c.shown);
  }
  EXPECT_EQ(ui_.verify(), "");
}

// The take is the request a routing board got for it (physical input 7 to output 3 on level 0).
TEST_F(DirectControlTest, TakeClearsOnlyTheInput) {
  form_.LevelList.clickItem(0);
  form_.PhysicalOutput.SetText("3");
  form_.PhysicalInput.SetText("7");
  form_.TakeButton.click();
  EXPECT_EQ(cmp_.calls.back(), "take 0 7 3");
  ASSERT_EQ(cmp_.sent.size(), 1u);
  EXPECT_EQ(routerutils::testing::RequestBody(cmp_.sent[0]),
            routerutils::testing::RequestBody(routerutils::testing::CapturedRequest("directcontrol-take")));
  EXPECT_EQ(form_.PhysicalInput.Text(), "");
  EXPECT_EQ(form_.PhysicalOutput.Text(), "3");
  EXPECT_EQ(form_.LevelList.ListIndex(), 0);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(DirectControlTest, AMissingEntryOrANumberBeyond16BitsBeeps) {
  const std::size_t calls = cmp_.calls.size();
  form_.PhysicalOutput.SetText("3");
  form_.PhysicalInput.SetText("9");
  form_.TakeButton.click();  // no level
  form_.LevelList.clickItem(0);
  form_.PhysicalInput.SetText("");
  form_.TakeButton.click();  // no input
  form_.PhysicalInput.SetText("70000");
  form_.TakeButton.click();
  form_.PhysicalOutput.SetText("");
  form_.UpdateButton.click();
  form_.PhysicalOutput.SetText("40000");
  form_.UpdateButton.click();
  EXPECT_EQ(ui_.beeps(), 5);
  EXPECT_EQ(cmp_.calls.size(), calls);
}

TEST_F(DirectControlTest, AFailedTakeShowsTheControlsTextAndKeepsTheInput) {
  cmp_.failTake = true;
  form_.LevelList.clickItem(0);
  form_.PhysicalOutput.SetText("99");
  form_.PhysicalInput.SetText("9");
  ui_.expectMessageBox("Output 99 is outside 0 to 31.", Answer::Ok);
  form_.TakeButton.click();
  EXPECT_EQ(ui_.shownBoxes().at(0).title, "DirectControl");
  EXPECT_EQ(form_.PhysicalInput.Text(), "9");
  EXPECT_EQ(ui_.verify(), "");
}

// A take whose router control server could not be made says which server, why and the remedy
// after the control's text, as every program does.
TEST_F(DirectControlTest, ATakeWhoseServerCannotBeMadeNamesItAndTheRemedy) {
  cmp_.takeFailure = clientkit::AutomationError(static_cast<std::int32_t>(0x80080005),
                                                "Error creating a MatrixControlServer component")
                         .because({"MatrixControlServer", "the server ended before it served"});
  form_.LevelList.clickItem(0);
  form_.PhysicalOutput.SetText("3");
  form_.PhysicalInput.SetText("9");
  ui_.expectMessageBox("Error creating a MatrixControlServer component\r\nThe ", Answer::Ok);
  form_.TakeButton.click();
  ASSERT_EQ(ui_.shownBoxes().size(), 1u);
  EXPECT_NE(ui_.shownBoxes()[0].text.find("\r\nThe Router Control server (matrixcontrolserver) could not be reached "
                                          "(the server ended before it served).\r\nIt is registered in the "
                                          "installation "),
            std::string::npos)
      << ui_.shownBoxes()[0].text;
  EXPECT_NE(ui_.shownBoxes()[0].text.find(" but did not serve: start matrixcontrolserver by hand to see why, then "
                                          "start DirectControl again."),
            std::string::npos)
      << ui_.shownBoxes()[0].text;
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(DirectControlTest, ASetChangeClosesTheWindow) {
  cmp_.on.ConfigChangeStarted();
  ui_.loop().processEvents();
  EXPECT_FALSE(form_.Loaded());
  EXPECT_EQ(cmp_.calls.back(), "StopNotify 4");
}

}  // namespace
}  // namespace suite::directcontrol
