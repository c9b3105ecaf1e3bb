#include "Orin/Application/checks/Checks.h"

#include <optional>

#include "Orin/Application/checks/IllegalValueCheck.h"
#include "Orin/Application/checks/KPDDevicesAddressUseCountCheck.h"
#include "Orin/Application/checks/SwitcherDescKestleMBoardCheck.h"
#include "Orin/Application/checks/modChecks.h"
#include "Orin/Application/fixtures/CheckGrid.h"
#include "Orin/Application/shell/test/EditorTraceFixture.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;
using platform::ui::Answer;

constexpr const char* kCannotSave = "\r\n\r\nThis table cannot be saved until the problem is fixed.";

// One edit asked of the checks: the text typed into grid row `row`, column `property`.
struct Edit {
  std::string text;
  int32_t row;
  int32_t property;
};

// A grid, optionally an edit, and what the check answers. A refusal shows `message`.
struct Case {
  const char* name;
  std::vector<std::string> rows = {};
  std::optional<Edit> edit = {};
  bool editAccepted = true;
  bool commitAccepted = true;
  std::string selection = {};  // the cells selected when Apply is refused
  std::string message = {};    // when the case's message is not the check's own
};

class ChecksTest : public EditorTraceFixture {
 protected:
  ChecksTest() { startTrace("&H7FFFFFFF"); }
  ~ChecksTest() override { grid_.reset(); }

  BaseView& view() { return grid_->View(); }

  // Runs every case against a fresh collection holding `check` alone.
  void run(const CheckPtr& check, const std::vector<int32_t>& properties, const std::string& message,
           const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      grid_->Fill(properties, c.rows);
      Checks checks;
      checks.Add(check);
      const std::string text = c.message.empty() ? message : c.message;
      const auto boxes = ui_.shownBoxes().size();
      if (c.edit) {
        if (!c.editAccepted)
          ui_.expectMessageBox(text, Answer::Ok);
        EXPECT_EQ(checks.OnValidateEdit(view(), c.edit->text, c.edit->row, c.edit->property), c.editAccepted);
      }
      view().FlexGrid->Select(1, 1, 1, 1);
      if (!c.commitAccepted)
        ui_.expectMessageBox(text + kCannotSave, Answer::Ok);
      EXPECT_EQ(checks.PreCommit(view()), c.commitAccepted);
      if (!c.commitAccepted) {
        EXPECT_EQ(grid_->Selection(), c.selection);
      }
      EXPECT_EQ(ui_.shownBoxes().size() - boxes, (c.editAccepted ? 0u : 1u) + (c.commitAccepted ? 0u : 1u));
      EXPECT_EQ(ui_.verify(), "");
    }
  }

  // The trace's error lines (icon Icon_Error) so far.
  std::vector<std::string> errorLines() {
    const auto file = root_.path() / ("snapshot" + std::to_string(++snapshots_) + ".nci");
    filter_->SaveAs(file);
    std::vector<std::string> lines;
    if (auto log = orin::logger::Application::OpenLog(file))
      for (const auto& m : *log)
        if (m->Icon() == orin::logger::Icon_Error)
          lines.push_back(m->Text());
    return lines;
  }

  std::unique_ptr<fixtures::CheckGrid> grid_ = std::make_unique<fixtures::CheckGrid>(8);
  int snapshots_ = 0;
};

TEST_F(ChecksTest, ACollectionWithoutChecksAcceptsEveryEditAndApply) {
  grid_->Fill({0}, {"u|A", "n|A", "n|"});
  Checks checks;
  checks.Add(nullptr);
  EXPECT_EQ(checks.Count(), 0u);
  EXPECT_TRUE(checks.OnValidateEdit(view(), "A", 3, 0));
  EXPECT_TRUE(checks.PreCommit(view()));
  EXPECT_TRUE(ui_.shownBoxes().empty());
}

TEST_F(ChecksTest, OnlyTheFirstOfTwoFailingChecksIsAskedAndShown) {
  grid_->Fill({0, 2}, {"u|A|x", "n||"});
  Checks checks;
  checks.Add(modChecks::CreateIllegalValueCheck(2, "", "Second column blank."));
  checks.Add(modChecks::CreateIllegalValueCheck(0, "", "First column blank."));
  ui_.expectMessageBox("Second column blank.", Answer::Ok);
  EXPECT_FALSE(checks.PreCommit(view()));
  EXPECT_EQ(grid_->Selection(), "2:2");
  ui_.expectMessageBox("Second column blank.", Answer::Ok);
  EXPECT_FALSE(checks.OnValidateEdit(view(), "", 1, 2));
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(ui_.shownBoxes().size(), 2u);
}

TEST_F(ChecksTest, ARefusedEditShowsTheMessageAloneAndTracesTwoErrorLines) {
  grid_->Fill({0}, {"u|A", "n|B"});
  Checks checks;
  checks.Add(modChecks::CreateUseCountCheck(0, 1, "Names must be unique."));
  ASSERT_TRUE(errorLines().empty());
  EXPECT_TRUE(checks.OnValidateEdit(view(), "C", 2, 0));
  EXPECT_TRUE(errorLines().empty());  // an accepted edit leaves no line

  ui_.expectMessageBox("Names must be unique.", Answer::Ok);
  EXPECT_FALSE(checks.OnValidateEdit(view(), "A", 2, 0));
  ASSERT_EQ(ui_.shownBoxes().size(), 1u);
  const auto box = ui_.shownBoxes().front();
  EXPECT_EQ(box.text, "Names must be unique.");
  EXPECT_EQ(box.title, fixtures::CheckGrid::kCaption);
  EXPECT_EQ(box.buttons, platform::ui::Buttons::Ok);
  EXPECT_EQ(box.icon, platform::ui::MessageIcon::Exclamation);
  const auto table = orin::model::Global::TableInfoString(view().m_oTable);
  EXPECT_EQ(errorLines(), (std::vector<std::string>{"Names must be unique. eType=1 " + table,
                                                    "sEditText=\"A\" nRow=2 nPropertyId=0 " + table}));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ChecksTest, ARefusedApplyAddsTheSavingLineAndOtherKindsShowLikeAnEdit) {
  grid_->Fill({0}, {"u|A", "n|"});
  Checks checks;
  checks.Add(modChecks::CreateIllegalValueCheck(0, "", "Name may not be blank."));
  ui_.expectMessageBox("Name may not be blank.", Answer::Ok);
  EXPECT_FALSE(checks.PreCommit(view()));
  checks.ShowErrorMessage(view(), "Odd kind.", static_cast<CheckTypes>(7));
  const auto boxes = ui_.shownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Name may not be blank.\r\n\r\nThis table cannot be saved until the problem is fixed.");
  EXPECT_EQ(boxes[0].title, fixtures::CheckGrid::kCaption);
  EXPECT_EQ(boxes[1].text, "Odd kind.");
  const auto table = orin::model::Global::TableInfoString(view().m_oTable);
  // The trace keeps each line of a message apart and drops the blank one.
  EXPECT_EQ(errorLines(),
            (std::vector<std::string>{"Name may not be blank.",
                                      "This table cannot be saved until the problem is fixed. eType=0 " + table,
                                      "Odd kind. eType=7 " + table}));
}

TEST_F(ChecksTest, ARefusedEditInASecretColumnIsTracedMasked) {
  constexpr int32_t secret = fixtures::CheckGrid::kSecretProperty;
  grid_->Fill({secret}, {"u|123456"});
  Checks checks;
  checks.Add(modChecks::CreateUseCountCheck(secret, 1, "Passwords must differ."));
  ui_.expectMessageBox("Passwords must differ.", Answer::Ok);
  EXPECT_FALSE(checks.OnValidateEdit(view(), "123456", 2, secret));
  const auto lines = errorLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind("sEditText=\"********\" nRow=2 nPropertyId=9 ", 0), 0u) << lines[1];
  for (const auto& line : lines) EXPECT_EQ(line.find("123456"), std::string::npos) << line;
}

TEST_F(ChecksTest, IllegalValueCheck) {
  run(modChecks::CreateIllegalValueCheck(0, "", "Name may not be blank."), {0, 2}, "Name may not be blank.",
      {
          {"an edit of another column", {"u|A|x"}, Edit{"", 1, 2}},
          {"the refused text typed", {"u|A|x"}, Edit{"", 1, 0}, false},
          {"a blank live row on Apply", {"u|A|x", "u|B|y", "n||z"}, {}, true, false, "3:0"},
          {"blank cells of empty and deleted rows", {"u|A", "e|", "d|", "h|", "u|B"}},
      });
  run(modChecks::CreateIllegalValueCheck(2, "<None>", "Choose a board."), {0, 2}, "Choose a board.",
      {
          {"the word in other case", {"u|A|<none>"}, Edit{"<NONE>", 1, 2}},
          {"the word itself", {"u|A|x", "c|B|<None>"}, Edit{"<None>", 1, 2}, false, false, "2:2"},
      });
}

TEST_F(ChecksTest, UseCountCheck) {
  const std::string unique = "Names must be unique.";
  run(modChecks::CreateUseCountCheck(0, 1, unique), {0}, unique,
      {
          {"a row typed its own text", {"u|A", "u|B"}, Edit{"A", 1, 0}},
          {"another live row's text", {"u|A", "u|B"}, Edit{"A", 2, 0}, false},
          {"letter case differs", {"u|A", "n|B"}, Edit{"a", 2, 0}},
          {"an edit of another column", {"u|A", "u|B"}, Edit{"A", 2, 3}},
          {"the second of a pair on Apply", {"u|A", "u|B", "n|C", "c|B"}, {}, true, false, "4:0"},
          {"empty texts count", {"u|A", "n|", "n|"}, {}, true, false, "3:0"},
          {"empty and deleted rows never count", {"n|A", "e|A", "d|A", "h|A"}, Edit{"A", 1, 0}},
      });
  run(modChecks::CreateUseCountCheck(0, 2, unique), {0}, unique,
      {
          {"two may share", {"u|A", "u|A", "u|B"}, Edit{"B", 1, 0}},
          {"a third may not", {"u|A", "u|A", "u|B"}, Edit{"A", 3, 0}, false},
          {"a third on Apply", {"u|A", "u|B", "u|A", "n|A"}, {}, true, false, "4:0"},
      });
  run(modChecks::CreateUseCountCheck(0, 0, unique), {0}, unique,
      {
          {"a count of 0 refuses every text", {}, Edit{"Z", 1, 0}, false},
          {"and every live row", {"e|", "n|Z"}, {}, true, false, "2:0"},
      });
}

TEST_F(ChecksTest, UseCountAcrossPropertiesCheck) {
  const std::string pair = "The pair must be unique.";
  // The pair is the columns of properties 0 and 3, two columns apart.
  run(modChecks::CreateUseCountAcrossPropertiesCheck(0, 3, 1, pair), {0, 3}, pair,
      {
          {"pairs that differ on one side", {"u|A|X", "u|A|Y", "u|B|X"}, Edit{"Y", 3, 0}},
          {"the second side typed", {"u|A|X", "u|A|Y"}, Edit{"X", 2, 3}, false},
          {"the first side typed", {"u|A|X", "u|B|X"}, Edit{"A", 2, 0}, false},
          {"a row typed its own pair", {"u|A|X", "u|B|Y"}, Edit{"A", 1, 0}},
          {"an edit between the columns", {"u|A|X", "u|A|X"}, Edit{"A", 2, 1}, true, false, "2:0-2:3"},
          {"letter case differs", {"u|A|X", "u|a|X", "u|A|x"}},
          {"blank pairs count", {"u||", "n||"}, Edit{"", 1, 0}, false, false, "2:0-2:3"},
          {"empty and deleted rows never count", {"u|A|X", "e|A|X", "d|A|X", "h|A|X"}, Edit{"X", 5, 3}},
      });
  run(modChecks::CreateUseCountAcrossPropertiesCheck(0, 3, 1, pair, true), {0, 3}, pair,
      {
          {"blank pairs are ignored", {"u||", "n||"}, Edit{"", 1, 0}},
          {"a blank first side", {"u||X", "u||X"}, Edit{"", 1, 0}},
          {"a blank second side", {"u|A|", "u|A|"}, Edit{"A", 1, 0}},
          {"a full pair still counts", {"u|A|X", "u|A|"}, Edit{"X", 2, 3}, false, true},
      });
}

TEST_F(ChecksTest, SwitcherDescPlLevelCheck) {
  const std::string plvl = "Different switchers connected to the same board may NOT have the same PLvl #.";
  run(modChecks::CreateSwitcherDescPlLevelCheck(plvl),
      {SWITDESC_PROP_SWITCHER, SWITDESC_PROP_BOARD, SWITDESC_PROP_PHYSICALLEVEL}, plvl,
      {
          {"two levels of one switcher", {"u|SW1|B1|1", "u|SW1|B1|1"}},
          {"different boards", {"u|SW1|B1|1", "u|SW2|B2|1"}},
          {"one board, one PLvl", {"u|SW1|B1|1", "u|SW2|B1|2", "n|SW3|B1|1"}, {}, true, false, "3:8"},
          {"switcher names in other case differ", {"u|SW1|B1|1", "c|sw1|B1|1"}, {}, true, false, "2:8"},
          {"board names in other case differ", {"u|SW1|B1|1", "u|SW2|b1|1"}},
          {"blank boards and levels compare", {"u|SW1||", "u|SW2||"}, {}, true, false, "2:8"},
          {"the lowest reference row decides",
           {"u|SW1|B|1", "u|SW1|B|2", "u|SW2|B|2", "u|SW3|B|1"},
           {},
           true,
           false,
           "4:8"},
          {"never at edit time",
           {"u|SW1|B1|1", "u|SW2|B1|1"},
           Edit{"1", 2, SWITDESC_PROP_PHYSICALLEVEL},
           true,
           false,
           "2:8"},
          // Empty grid rows hold no level: a named switcher with a blank board
          // and PLvl conflicts with none of them.
          {"empty rows are no reference rows", {"e|", "u|SW1||", "e|"}},
          {"a single live row", {"u|SW1|B1|"}},
          {"deleted rows", {"u|SW1|B1|1", "d|SW2|B1|1", "h|SW3|B1|1"}},
          {"no live rows", {}},
      });
}

TEST_F(ChecksTest, SwitcherDescKestleMBoardCheckAcceptsEverything) {
  auto check = std::make_shared<SwitcherDescKestleMBoardCheck>();
  check->SetErrorMessage("never shown");
  run(check, {SWITDESC_PROP_SWITCHER, SWITDESC_PROP_BOARD, SWITDESC_PROP_PHYSICALLEVEL}, "never shown",
      {{"a conflicting grid", {"u|SW1||", "u|SW2||"}, Edit{"", 1, SWITDESC_PROP_BOARD}}});
}

TEST_F(ChecksTest, KPDDevicesAddressUseCountCheck) {
  const std::string board = KPDDevicesAddressUseCountCheck::kBoardMessage;
  const std::string port = KPDDevicesAddressUseCountCheck::kBoardAndPortMessage;
  constexpr int32_t address = KPDDEVICES_PROP_ADDRESS;
  run(modChecks::CreateKPDDevicesAddressUseCountCheck(), {address, KPDDEVICES_PROP_BOARD, KPDDEVICES_PROP_PORT}, board,
      {
          {"one board, one address, no port", {"u|10|B1|", "n|10|B1|"}, {}, true, false, "2:6-2:4"},
          {"one board and port", {"u|10|B1|3", "u|11|B1|3", "n|10|B1|3"}, {}, true, false, "3:6-3:5", port},
          {"different ports", {"u|10|B1|", "u|10|B1|3", "u|10|B1|4"}},
          {"board names in other case", {"u|10|B1|", "u|10|b1|"}},
          {"a blank address", {"u||B1|", "u||B1|"}, Edit{"", 2, KPDDEVICES_PROP_BOARD}},
          {"a blank board", {"u|10||", "u|10||"}, Edit{"10", 2, address}},
          {"typing an address used on the board", {"u|10|B1|", "u|11|B1|"}, Edit{"10", 2, address}, false},
          {"typing the board of a used address",
           {"u|10|B1|3", "u|10|B2|3"},
           Edit{"B1", 2, KPDDEVICES_PROP_BOARD},
           false,
           true,
           {},
           port},
          {"typing the port of a used address",
           {"u|10|B1|3", "u|10|B1|4"},
           Edit{"3", 2, KPDDEVICES_PROP_PORT},
           false,
           true,
           {},
           port},
          {"a row typed its own address", {"u|10|B1|", "u|11|B1|"}, Edit{"10", 1, address}},
          {"another column typed", {"u|10|B1|", "u|11|B1|"}, Edit{"10", 2, 0}},
          {"empty and deleted rows", {"u|10|B1|", "e|", "d|10|B1|", "h|10|B1|"}, Edit{"10", 2, address}},
      });
}

TEST_F(ChecksTest, OnlyOneSonyMachinePerPortCheck) {
  const std::string sony = "Only one Sony Machine may be connected to the same board and port.";
  const std::string s = std::to_string(MACHINE_TYPE_SONY_MCH);
  const std::string a = std::to_string(MACHINE_TYPE_AMPX_MCH);
  run(modChecks::CreateOnlyOneSonyMachinePerPortCheck(sony),
      {MACHINES_PROP_DEVICETYPE, MACHINES_PROP_BOARD, MACHINES_PROP_PORT}, sony,
      {
          {"two on one board and port", {"u|" + s + "|B1|1", "n|" + s + "|B1|1"}, {}, true, false, "2:3"},
          {"two with blank ports", {"u|" + s + "|B1|", "u|" + s + "|B1|"}, {}, true, false, "2:3"},
          {"port 0 is exempt", {"u|" + s + "|B1|0", "u|" + s + "|B1|0"}},
          {"a blank board is exempt", {"u|" + s + "||1", "u|" + s + "||1"}},
          {"a machine of another type", {"u|" + s + "|B1|1", "u|" + a + "|B1|1"}},
          {"board names in other case", {"u|" + s + "|B1|1", "u|" + s + "|b1|1"}},
          {"the lowest reference row decides",
           {"u|" + s + "|B1|1", "u|" + s + "|B2|1", "u|" + s + "|B2|1", "u|" + s + "|B1|1"},
           {},
           true,
           false,
           "4:3"},
          {"never at edit time", {"u|" + s + "|B1|1", "u|" + s + "|B1|2"}, Edit{"1", 2, MACHINES_PROP_PORT}},
          {"deleted and empty rows", {"u|" + s + "|B1|1", "d|" + s + "|B1|1", "e|", "h|" + s + "|B1|1"}},
      });
}

TEST_F(ChecksTest, FactoriesStoreAnyArgumentUnchanged) {
  grid_->Fill({0}, {"u|A"});
  Checks checks;
  checks.Add(modChecks::CreateIllegalValueCheck(-7, " odd ", "Odd."));
  EXPECT_TRUE(checks.OnValidateEdit(view(), "odd", 1, -7));
  ui_.expectMessageBox("Odd.", Answer::Ok);
  EXPECT_FALSE(checks.OnValidateEdit(view(), " odd ", 1, -7));
  Checks negative;
  negative.Add(modChecks::CreateUseCountCheck(0, -3, ""));
  ui_.expectMessageBox("", Answer::Ok);
  EXPECT_FALSE(negative.OnValidateEdit(view(), "B", 1, 0));
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace orin::editor::testing
