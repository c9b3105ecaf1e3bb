#include "Orin/Application/shell/modGlobal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "Orin/Application/shell/test/EditorTraceFixture.h"
#include "Orin/Common/ComponentError.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {
namespace {

using namespace modGlobal;
using orin::model::Value;
using platform::ui::Answer;
namespace fs = std::filesystem;

class ModGlobalTest : public testing::EditorTraceFixture {};

// The kind and value of a Value, so that 3 and 3.0 tell apart.
std::string typedText(const Value& v) {
  return std::to_string(v.Type()) + ":" + (v.IsText() ? v.Text() : std::to_string(v.Number()));
}

TEST_F(ModGlobalTest, SetNameCharacters) {
  const std::pair<int16_t, bool> cases[] = {{8, true},    {32, false}, {33, true},  {46, false},  {127, true},
                                            {128, false}, {9, false},  {34, false}, {124, false}, {95, true}};
  for (auto [code, allowed] : cases) EXPECT_EQ(IsFileChar(code), allowed) << code;
}

TEST_F(ModGlobalTest, MaxMinAndBetweenReturnTheChosenArgumentAsItIs) {
  struct Case {
    const char* what;
    Value result, expected;
  };
  const Case cases[] = {
      {"Max(3, 3.0)", Max(Value(int32_t{3}), Value(3.0)), Value(3.0)},
      {"Min(3, 3.0)", Min(Value(int32_t{3}), Value(3.0)), Value(3.0)},
      {"Max(2, 7)", Max(Value(int16_t{2}), Value(int32_t{7})), Value(int32_t{7})},
      {"Min(2, 7)", Min(Value(int16_t{2}), Value(int32_t{7})), Value(int16_t{2})},
      {"Max(b, a)", Max(Value("b"), Value("a")), Value("b")},
      {"Max(B, a)", Max(Value("B"), Value("a")), Value("a")},  // character codes: B < a
      {"Between(5, 10, 0)", Between(Value(int32_t{5}), Value(int32_t{10}), Value(int32_t{0})), Value(int32_t{10})},
      {"Between(3, 0, -5)", Between(Value(int32_t{3}), Value(int32_t{0}), Value(int32_t{-5})), Value(int32_t{-5})},
      {"Between(-1, 0, -5)", Between(Value(int32_t{-1}), Value(int32_t{0}), Value(int32_t{-5})), Value(int32_t{0})},
      {"Between(4, 0, 9)", Between(Value(int16_t{4}), Value(int32_t{0}), Value(int32_t{9})), Value(int16_t{4})},
  };
  for (const Case& c : cases) EXPECT_EQ(typedText(c.result), typedText(c.expected)) << c.what;
}

TEST_F(ModGlobalTest, CountingKeepsTheWidthAndAnOverflowLeavesTheCounter) {
  Value wide(int32_t{32767}), narrow(int16_t{32766}), empty;
  incr(wide);
  incr(narrow);
  incr(empty, 5);
  EXPECT_EQ(typedText(wide), typedText(Value(int32_t{32768})));
  EXPECT_EQ(typedText(narrow), typedText(Value(int16_t{32767})));
  EXPECT_EQ(typedText(empty), typedText(Value(int16_t{5})));
  decr(wide, 8);
  EXPECT_EQ(typedText(wide), typedText(Value(int32_t{32760})));

  ui_.expectMessageBox("Overflow", Answer::Yes);
  incr(narrow);
  EXPECT_EQ(typedText(narrow), typedText(Value(int16_t{32767}))) << "the counter keeps its value";
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ModGlobalTest, UndoActionNamesAreTwelveCharactersWide) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "            "}, {3, " Unknown Chg"}, {9, "IncremtRight"}, {1, "   InsertKey"}, {77, " Unknown Chg"}};
  for (auto [value, name] : cases) EXPECT_EQ(UserActionTypeName(static_cast<UserActionType>(value)), name) << value;
}

TEST_F(ModGlobalTest, ComboListEntriesGiveTheirData) {
  struct Case {
    const char* list;
    const char* value;
    std::optional<Value> def;
    Value expected;
  };
  const Value none(int16_t{-1});
  const Case cases[] = {
      {"#1;Alpha|#2;Beta|#3;Beta Two", "Beta", std::nullopt, Value("2")},
      {"#1;Alpha|#2;Beta|#3;Beta Two", "Beta Two", std::nullopt, Value("3")},
      {"#1;Alpha|#2;Beta|#3;Beta Two", "Alpha", std::nullopt, Value("1")},
      {"#1;Alpha|#2;Beta|#3;Beta Two", "beta", Value(int32_t{9}), Value(int32_t{9})},
      {"#1;Alpha|#2;Beta|#3;Beta Two", "Gamma", std::nullopt, none},
      {"#1;Alpha|#2;Beta|#3;Beta Two", "Gamma", Value("x"), none},  // a default that is no number
      {"#1;Alpha|Beta", "Beta", Value(int32_t{4}), Value(int32_t{4})},
      {"Alpha|Beta", "Beta", std::nullopt, none},
      {"Alpha|Beta", "Alpha", Value(int16_t{0}), Value(int16_t{0})},
      {"#1;A;B|#2;B", "B", std::nullopt, Value("2")},
      {"#1;A;B|#2;B", "A;B", std::nullopt, Value("1")},
      {"#1;A#B|#2;B", "B", std::nullopt, Value("2")},
      {"", "Beta", std::nullopt, none},
      {"#1;Alpha|", "", std::nullopt, none},
      {"#7;", "", std::nullopt, Value("7")},
  };
  platform::ui::Form form("frmTest");
  platform::ui::Grid grid(form, "grid");
  grid.SetCols(3);
  grid.SetRows(2);
  for (const Case& c : cases) {
    grid.SetColComboList(2, c.list);
    EXPECT_EQ(typedText(GetComboDataOfItem(grid, 2, c.value, c.def)), typedText(c.expected))
        << c.list << " " << c.value;
  }
}

TEST_F(ModGlobalTest, GridAddressesLeaveOutTheFixedRowAndColumn) {
  platform::ui::Form form("frmTest");
  platform::ui::Grid grid(form, "grid");
  grid.SetRows(10);
  grid.SetCols(5);
  const std::tuple<int, int, bool> cases[] = {{1, 1, true},   {9, 4, true},  {0, 1, false},
                                              {10, 1, false}, {1, 5, false}, {1, 0, false}};
  for (auto [row, col, valid] : cases) EXPECT_EQ(IsFlexAddressValid(grid, row, col), valid) << row << "," << col;
}

TEST_F(ModGlobalTest, DictionaryPositionsAndValueTexts) {
  OrderedDictionary dict;
  EXPECT_EQ(GetIndexOfItem(dict, "A"), -1);
  dict.Set(Value(int32_t{12}), Value("Cam 1"));
  dict.Set(Value("12"), Value("Cam 2"));
  dict.Set(Value(int32_t{3}), Value("Cam 3"));
  dict.Set(Value(int32_t{12}), Value("Cam 1b"));  // replaced in its place
  EXPECT_EQ(dict.Count(), 3);
  EXPECT_EQ(GetIndexOfItem(dict, "Cam 1b"), 0);
  EXPECT_EQ(GetIndexOfItem(dict, "Cam 3"), 2);
  EXPECT_EQ(GetIndexOfItem(dict, "cam 3"), -1);
  EXPECT_EQ(GetIndexOfItem(dict, "Cam 1"), -1);

  EXPECT_EQ(VariantToString(Value(true)), "True");
  EXPECT_EQ(VariantToString(Value(int16_t{-4})), "-4");
  EXPECT_EQ(VariantToString(Value()), "");
  EXPECT_EQ(VariantToString(Value(Value::Array{})), "Array");
  ui_.expectMessageBox("Invalid use of Null", Answer::Yes);
  EXPECT_EQ(VariantToString(Value::Null()), "");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ModGlobalTest, CommandNamesAndTheUnknownOnes) {
  startTrace();
  struct Case {
    std::string name, expected;
  };
  const Case cases[] = {
      {UserCommandString(UserCommand::NEW), "NEW"},
      {UserCommandString(UserCommand::SAVEAS), "SAVEAS"},
      {UserCommandString(UserCommand::CTX_INCREMENTRIGHT), "CTX_INCREMENTRIGHT"},
      {UserCommandString(UserCommand::WINDOW_ARRANGE_ICONS), "WINDOW_ARRANGE_ICONS"},
      {UserCommandString(UserCommand::AFTERFIND), "AFTERFIND"},
      {UserCommandString(static_cast<UserCommand>(1)), "Unknown UserCommand 1"},
      {UserCommandString(UserCommand::DELETEROWS), "Unknown UserCommand 59"},
      {CorvaneCommandString(CorvaneCommand::PASSWORD), "PASSWORD"},
      {CorvaneCommandString(CorvaneCommand::KX_VGA_OPTIONS), "KX VGA OPTIONS"},
      {CorvaneCommandString(static_cast<CorvaneCommand>(4)), "Unknown CorvaneCommand 4"},
      {VantorCommandString(VantorCommand::UMD), "UMD"},
      {VantorCommandString(static_cast<VantorCommand>(7)), "Unknown VantorCommand 7"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name, c.expected);
  // Every name of the three menus, once each.
  int named = 0;
  for (int v = -1; v <= 60; ++v) named += !UserCommandString(static_cast<UserCommand>(v)).starts_with("Unknown");
  EXPECT_EQ(named, 49);
  EXPECT_EQ(messages()[0], "Assertion Failed: Unknown UserCommand 1");
}

TEST_F(ModGlobalTest, InstallationFolderFromTheSettingsStore) {
  using platform::registry::Hive;
  const fs::path sys = root_.path() / "Sys";
  fs::create_directories(sys / "Config" / "Studio A");
  startTrace();
  onOwnThread([&] {
    EXPECT_FALSE(SetCorvanePath()) << "a missing key is created, its Root empty";
    EXPECT_TRUE(store_.exists(Hive::LocalMachine, kCorvanePathKey));
    // A Root that is gone was written before the installation moved: the root it is started in holds.
    store_.setText(Hive::LocalMachine, kCorvanePathKey, "Root", (root_.path() / "missing").string());
    EXPECT_TRUE(SetCorvanePath());
    EXPECT_EQ(g_sCorvanePath, root_.path().string());
    store_.setText(Hive::LocalMachine, kCorvanePathKey, "Root", (root_.path() / "file").string());
    std::ofstream(root_.path() / "file") << "x";
    EXPECT_FALSE(SetCorvanePath()) << "a file is no installation folder";
    store_.setText(Hive::LocalMachine, kCorvanePathKey, "Root", sys.string() + "/");
    EXPECT_TRUE(SetCorvanePath());
    EXPECT_EQ(g_sCorvanePath, sys.string() + "/");
    EXPECT_EQ(g_sConfigPath, (sys / "Config").string()) << "one separator";

    EXPECT_TRUE(ExistsOnDisk("Studio A"));
    EXPECT_TRUE(ExistsOnDisk("STUDIO a"));
    EXPECT_TRUE(ExistsOnDisk(""));
    EXPECT_FALSE(ExistsOnDisk("Studio B"));
    EXPECT_FALSE(ExistsOnDisk("../Config"));
    g_sConfigPath = "Config";
    EXPECT_FALSE(ExistsOnDisk("Studio A"));
  });
  const auto texts = messages();
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0], "READ CorvanePath=");
  EXPECT_EQ(texts[1], "Root " + (root_.path() / "missing").string() + " is not this installation: using " +
                          root_.path().string());
  EXPECT_EQ(texts[2], "READ CorvanePath=" + root_.path().string());
  EXPECT_EQ(texts[4], "READ CorvanePath=" + sys.string() + "/");
  EXPECT_EQ(texts[5], "Assertion Failed: g_sConfigPath=Config");
}

// Services that save the trace as it stands when a message box appears.
class TracingUi : public platform::ui::ScriptedUi {
 public:
  explicit TracingUi(orin::common::LogFilter*& filter, fs::path file) : filter_(filter), file_(std::move(file)) {}
  Answer messageBox(const platform::ui::MessageBox& box) override {
    filter_->SaveAs(file_);
    return ScriptedUi::messageBox(box);
  }

 private:
  orin::common::LogFilter*& filter_;
  fs::path file_;
};

TEST_F(ModGlobalTest, MessageBoxesAreTracedBeforeTheyAppear) {
  startTrace("2048");
  orin::common::LogFilter* filter = filter_.get();
  const fs::path saved = root_.path() / "saved.nci";
  TracingUi ui(filter, saved);
  platform::ui::ServicesScope scope(ui);
  ui.expectMessageBox("The Corvane Path was not found", Answer::Ok)
      .expectMessageBox("Save changes?", Answer::Cancel)
      .expectMessageBox("Delete?", Answer::No);
  EXPECT_EQ(MsgBoxAndLog("The Corvane Path was not found in the registry.", vbCritical), 1);
  auto log = orin::logger::Application::OpenLog(saved);
  ASSERT_TRUE(log);
  EXPECT_EQ(log->Count(), 1);
  EXPECT_EQ(MsgBoxAndLog("Save changes?", vbExclamation + vbOKCancel, std::string("Switcher Input")), 2);
  EXPECT_EQ(MsgBoxAndLog("Delete?", vbYesNo + vbQuestion + vbDefaultButton2), 7);
  EXPECT_EQ(ui.verify(), "");
  const auto boxes = ui.shownBoxes();
  EXPECT_EQ(boxes[0].title, "Corvane Configurator");
  EXPECT_EQ(boxes[0].icon, platform::ui::MessageIcon::Critical);
  EXPECT_EQ(boxes[1].title, "Switcher Input");
  EXPECT_EQ(boxes[1].buttons, platform::ui::Buttons::OkCancel);
  EXPECT_EQ(boxes[2].buttons, platform::ui::Buttons::YesNo);
  EXPECT_EQ(boxes[2].defaultButton, 1);
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"The Corvane Path was not found in the registry.", "Save changes?", "Delete?"}));
}

// The named codes are the numbers the UI layer gives its answers.
TEST_F(ModGlobalTest, TheAnswerCodesAreTheUiLayersNumbers) {
  const std::pair<int32_t, Answer> codes[] = {
      {vbOK, Answer::Ok},         {vbCancel, Answer::Cancel}, {vbAbort, Answer::Abort}, {vbRetry, Answer::Retry},
      {vbIgnore, Answer::Ignore}, {vbYes, Answer::Yes},       {vbNo, Answer::No}};
  for (const auto& [code, answer] : codes) EXPECT_EQ(code, platform::ui::answerNumber(answer)) << code;
}

TEST_F(ModGlobalTest, DialogsAreCentredOnTheMouseAndKeptOnTheScreen) {
  class Screen : public platform::ui::ScriptedUi {
   public:
    platform::ui::ScreenMetrics screen() const override { return metrics; }
    platform::ui::ScreenMetrics metrics;
  } ui;
  platform::ui::ServicesScope scope(ui);
  platform::ui::Form form("frmSelect");
  form.Move(0, 0, 3000, 2000);
  const std::tuple<int, int, int, int> cases[] = {// mouse x, y in pixels -> left, top in twips
                                                  {400, 300, 4500, 3500},
                                                  {10, 10, 0, 0},
                                                  {1279, 1023, 1280 * 15 - 3000, 1024 * 15 - 2000}};
  for (auto [x, y, left, top] : cases) {
    ui.metrics.mouseX = x * 15;
    ui.metrics.mouseY = y * 15;
    PositionDialogAtMouse(form);
    EXPECT_EQ(form.Left(), left) << x;
    EXPECT_EQ(form.Top(), top) << y;
    EXPECT_EQ(form.Width(), 3000);
  }
  POINTAPI pt{3, -2};
  ConvertPointToTwips(pt);
  EXPECT_EQ(pt.x, 45);
  EXPECT_EQ(pt.y, -30);
}

TEST_F(ModGlobalTest, TheWorkingFolderChangesAndFailuresAreIgnored) {
  const fs::path before = fs::current_path();
  SetCurrentDir(root_.path().string());
  EXPECT_EQ(fs::current_path(), root_.path());
  SetCurrentDir((root_.path() / "missing").string());
  SetCurrentDir("");
  EXPECT_EQ(fs::current_path(), root_.path());
  fs::current_path(before);
}

TEST_F(ModGlobalTest, DbgTraceWritesNoMessageOfItsOwn) {
  startTrace("&HFFFF", true);
  DbgTrace("clipboard: 3 rows");
  EXPECT_EQ(messages(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orin::editor
