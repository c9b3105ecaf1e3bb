#include "Orin/Application/views/DescribedView.h"

#include <gtest/gtest.h>

#include "Orin/Application/fields/modFields.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EngineFixture.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using namespace orin::editor::views;
using orin::model::Value;
using orin::model::fixtures::kHolderTable;
using orin::model::fixtures::kTargetTable;
using platform::ui::Answer;

std::vector<std::string>* g_log = nullptr;
// Called right after a hook's trace line, while that line is the newest.
std::function<void(const std::string&)> g_probe;
void Log(const std::string& line) {
  if (g_log)
    g_log->push_back(line);
}

ViewDescription Targets() {
  ViewDescription d;
  d.className = "TargetsView";
  d.tableType = kTargetTable;
  d.caption.text = "Targets";
  d.counted = true;
  FieldSpec name;
  name.kind = FieldSpec::Kind::Custom;
  name.customName = "a traced string field";
  name.custom = [](const DocumentPtr&, const TablePtr&) -> FieldPtr {
    TraceFilter().Assert(false, "making a field");
    if (g_probe)
      g_probe("making a field");
    return modFields::CreateStringField(16);
  };
  d.columns = {{"Name", orin::model::fixtures::TARGET_PROP_NAME, name, 12, false, true},
               {"Level", orin::model::fixtures::TARGET_PROP_LEVEL, FieldSpec::Numeric(4), 8, false, true}};
  d.help = {{orin::model::fixtures::TARGET_PROP_NAME, "The target's name."}};
  d.rowWarnings = RowWarnings::RowNumbers;
  auto& h = d.hooks;
  h.beforeEdit = [](HookContext&, int32_t& r, int32_t& p, bool&) {
    Log("beforeEdit " + std::to_string(r) + " " + std::to_string(p));
  };
  h.onValidateEdit = [](HookContext&, std::string& s, int32_t& r, int32_t& p, bool& cancel) {
    Log("onValidateEdit " + s + " " + std::to_string(r) + " " + std::to_string(p));
    cancel = s == "refused";
  };
  h.afterEdit = [](HookContext&, int32_t& r, int32_t& p, Value& o, Value& n, int16_t&) {
    Log("afterEdit " + std::to_string(r) + " " + std::to_string(p) + " " + orin::model::ToText(o) + "->" +
        orin::model::ToText(n));
  };
  h.preCommit = [](HookContext&, const DocumentPtr&, bool&) { Log("preCommit"); };
  h.postCommit = [](HookContext&, const DocumentPtr&) { Log("postCommit"); };
  h.preUpdateRow = [](HookContext&, const DocumentPtr&, const orin::model::RowPtr& row) {
    Log("preUpdateRow " + row->Name());
  };
  h.postUpdateRow = [](HookContext&, const DocumentPtr&, const orin::model::RowPtr& row) {
    Log("postUpdateRow " + row->Name());
  };
  h.onNewRowPopulatedWithDefaults = [](HookContext&, const DocumentPtr&, int32_t r) {
    Log("onNewRowPopulatedWithDefaults " + std::to_string(r));
  };
  h.initialize = [](HookContext& ctx) {
    Log("initialize " + ctx.view.Caption);
    TraceFilter().Assert(false, "initialized");
    if (g_probe)
      g_probe("initialized");
  };
  h.shutdown = [](HookContext&) { Log("shutdown"); };
  h.followDocument = {kHolderTable};
  return d;
}

class EngineTest : public ViewsTest {
 protected:
  EngineTest() {
    g_log = &log;
    load("engine");
  }
  ~EngineTest() override {
    main_->CloseAllViews();
    g_log = nullptr;
  }
  // Registers the description for the target table and opens it.
  std::shared_ptr<BaseView> openWith(const ViewDescription& d) {
    registration_.reset();
    description_ = d;
    registration_ = std::make_unique<TableManager::Registration>(kTargetTable, ViewCatalog::Factory(description_));
    auto view = open(kTargetTable);
    log.clear();
    return view;
  }
  std::vector<std::string> log;
  ViewDescription description_;
  std::unique_ptr<TableManager::Registration> registration_;
};

TEST_F(EngineTest, OptionsAreMadeBeforeTheColumns) {
  struct Case {
    const char* what;
    std::function<void(ViewDescription&)> set;
    std::function<bool(BaseView&)> holds;
  };
  const Case cases[] = {
      {"no insert", [](auto& d) { d.canInsertRows = false; }, [](BaseView& v) { return !v.CanInsertRows(); }},
      {"no delete", [](auto& d) { d.canDeleteRows = false; }, [](BaseView& v) { return !v.CanDeleteRows(); }},
      {"no initial rows", [](auto& d) { d.initialRows = 0; }, [](BaseView& v) { return v.InitialRows() == 0; }},
      {"frozen", [](auto& d) { d.frozenColumns = 2; }, [](BaseView& v) { return v.FlexGrid->FrozenCols() == 2; }},
      {"maximum", [](auto& d) { d.maximumRows = 96; }, [](BaseView& v) { return v.MaximumRows() == 96; }},
      {"maximum of the table",
       [](auto& d) {
         d.maximumRows = 5;
         d.maximumRowsOf = [](const TablePtr& t) { return t->Count() + 3; };
       },
       [](BaseView& v) { return v.MaximumRows() == v.m_oTable->Count() + 3; }},
      {"after Initialize",
       [](auto& d) {
         d.canInsertRows = false;
         d.optionsAfterInitialize = true;
       },
       [](BaseView& v) { return !v.CanInsertRows() && v.CanDeleteRows(); }},
  };
  for (const auto& c : cases) {
    auto d = Targets();
    c.set(d);
    auto view = openWith(d);
    ASSERT_TRUE(view) << c.what;
    EXPECT_TRUE(c.holds(*view)) << c.what;
    EXPECT_EQ(view->FieldCount(), 2) << c.what;
    main_->CloseAllViews();
  }
}

TEST_F(EngineTest, RowWarningsCancelThenOkThenSilence) {
  auto view = openWith(Targets());
  auto& engine = *view->UserEdit;
  // Rows at the end never warn.
  engine.InsertRows(1, view->LastRow() + 1, true);
  const int32_t rows = view->LastRow();
  ASSERT_GE(rows, 3);
  ui_.expectMessageBox("Press Ok to continue with the Insert.", Answer::Cancel);
  engine.InsertRows(1, 2, true);
  EXPECT_EQ(view->LastRow(), rows);
  EXPECT_FALSE(described(kTargetTable)->Warned());
  auto deleteFirstRow = [&] {
    view->FlexGrid->Select(1, 1, 1, view->LastColumn());
    engine.DeleteRows(0, 0, true);
  };
  ui_.expectMessageBox("Press Ok to continue with the Delete.", Answer::Cancel);
  deleteFirstRow();
  EXPECT_EQ(view->LastRow(), rows);
  ui_.expectMessageBox("Press Ok to continue with the Delete.", Answer::Ok);
  deleteFirstRow();
  EXPECT_EQ(view->LastRow(), rows - 1);
  EXPECT_TRUE(described(kTargetTable)->Warned());
  // Silence for both events from now on.
  engine.InsertRows(1, 1, true);
  deleteFirstRow();
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(ui_.shownBoxes().size(), 3u);

  auto quiet = Targets();
  quiet.rowWarnings = RowWarnings::None;
  main_->CloseAllViews();
  view = openWith(quiet);
  view->FlexGrid->Select(1, 1, 1, view->LastColumn());
  view->UserEdit->DeleteRows(0, 0, true);
  EXPECT_EQ(ui_.shownBoxes().size(), 3u);
}

TEST_F(EngineTest, HooksComeWithTheFrameworksArgumentsInOrder) {
  description_ = Targets();
  registration_ = std::make_unique<TableManager::Registration>(kTargetTable, ViewCatalog::Factory(description_));
  auto view = open(kTargetTable);
  ASSERT_TRUE(view);
  EXPECT_EQ(log.back(), "initialize Targets");
  log.clear();
  const std::string before = shown(*view, 1, 1);
  edit(*view, 1, 1, "renamed");
  edit(*view, 2, 1, "refused");
  view->FlexGrid->pressKey(platform::ui::keys::Escape);
  // The command states ask BeforeEdit again and again: each step once.
  auto steps = log;
  steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
  EXPECT_EQ(steps, (std::vector<std::string>{"beforeEdit 1 0", "onValidateEdit renamed 1 0",
                                             "afterEdit 1 0 " + before + "->renamed", "beforeEdit 2 0",
                                             "onValidateEdit refused 2 0"}));
  EXPECT_EQ(shown(*view, 2, 1), "first") << "a refused edit leaves the cell";
  log.clear();
  command(*view, UserCommand::APPLY);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "preCommit");
  EXPECT_EQ(log[1], "preUpdateRow " + before);
  EXPECT_EQ(log[2], "postUpdateRow renamed");
  EXPECT_EQ(log.back(), "postCommit");
  log.clear();
  main_->CloseAllViews();
  EXPECT_EQ(std::ranges::count(log, "shutdown"), 1);
  EXPECT_EQ(log.back(), "shutdown");
}

TEST_F(EngineTest, ChecksRunAfterTheViewsOwnValidation) {
  auto d = Targets();
  d.checks = {{CheckSpec::Factory::IllegalValue,
               {orin::model::fixtures::TARGET_PROP_NAME},
               "bad",
               0,
               "The name bad is refused.",
               false,
               nullptr},
              {CheckSpec::Factory::IllegalValue,
               {orin::model::fixtures::TARGET_PROP_NAME},
               "worse",
               0,
               "Not in serial sets.",
               false,
               [](const TablePtr&) { return false; }}};
  auto view = openWith(d);
  ASSERT_EQ(described(kTargetTable)->ActiveChecks().size(), 1u) << "a check whose condition fails is not made";
  auto refuse = [&](const std::string& text) {
    auto& g = *view->FlexGrid;
    g.Select(1, 1, 1, 1);
    for (unsigned char c : text) g.typeKey(c);
    g.Select(2, 1, 2, 1);
    g.pressKey(platform::ui::keys::Escape);
  };
  // The hook refuses first: the checks are not asked.
  refuse("refused");
  EXPECT_TRUE(ui_.shownBoxes().empty());
  // The hook lets it pass: the check refuses with its message.
  ui_.expectMessageBox("The name bad is refused.", Answer::Ok);
  refuse("bad");
  EXPECT_EQ(ui_.verify(), "");
  std::erase_if(log, [](const std::string& line) { return line.starts_with("beforeEdit"); });
  EXPECT_EQ(log, (std::vector<std::string>{"onValidateEdit refused 1 0", "onValidateEdit bad 1 0"}));
  edit(*view, 1, 1, "worse");
  EXPECT_EQ(shown(*view, 1, 1), "worse");
}

TEST_F(EngineTest, TheTraceFrameStepsInWithTheArguments) {
  startTrace("&H7FFFFFFF", true);
  std::map<std::string, std::vector<std::string>> stacks;
  g_probe = [&](const std::string& line) {
    if (!stacks.contains(line))
      stacks[line] = stackOf(line);
  };
  auto view = openWith(Targets());
  g_probe = nullptr;
  ASSERT_TRUE(view);
  help(*view, 7);
  EXPECT_EQ(stacks["initialized"],
            (std::vector<std::string>{
                "TargetsView Sub ITableView_Initialize (oTableManager=<TableManager>, oDocument=<Document>, vTable=)",
                "TableManager Sub Display ()"}));
  EXPECT_EQ(stacks["making a field"].empty() ? "" : stacks["making a field"].front(),
            "TargetsView Sub BaseView_DoCreateFields (oDocument=<Document>, oTable=<ITable>, vTable=)");
  EXPECT_EQ(stackOf("nPropertyId=7"),
            (std::vector<std::string>{"TargetsView Sub UserEdit_DoHelpMessage (sMessage=, nPropertyId=7, nRow=0)"}));
}

TEST_F(EngineTest, HelpAnswersTheDescriptionOrAssertsOnce) {
  auto view = openWith(Targets());
  EXPECT_EQ(help(*view, orin::model::fixtures::TARGET_PROP_NAME), "The target's name.");
  EXPECT_EQ(help(*view, 9), "");
  EXPECT_EQ(traceCount("nPropertyId=9"), 1);
  main_->CloseAllViews();
  auto quiet = Targets();
  quiet.assertUnknownHelp = false;
  view = openWith(quiet);
  EXPECT_EQ(help(*view, 8), "");
  EXPECT_EQ(traceCount("nPropertyId=8"), 0);
}

TEST_F(EngineTest, ACountedViewsCounterComesBack) {
  const auto before = filter_->Count("TargetsView");
  openWith(Targets());
  EXPECT_EQ(filter_->Count("TargetsView"), before + 1);
  main_->CloseAllViews();
  DeferredRelease::Flush();
  EXPECT_EQ(filter_->Count("TargetsView"), before);
}

TEST_F(EngineTest, ReInitializeMakesTheColumnsAgain) {
  auto d = Targets();
  d.checks = {{CheckSpec::Factory::IllegalValue, {0}, "", 0, "blank", false, nullptr}};
  auto view = openWith(d);
  auto* v = described(kTargetTable);
  ASSERT_EQ(v->ActiveChecks().size(), 1u);
  auto first = view->FieldByColumn(1);
  view->ReInitialize();
  EXPECT_EQ(view->FieldCount(), 2);
  EXPECT_NE(view->FieldByColumn(1), first);
  EXPECT_EQ(v->ActiveChecks().size(), 1u);
}

TEST_F(EngineTest, ColumnsThatFollowOtherRowsComeAfterTheFixedOnes) {
  auto d = Targets();
  // One column per row of the holder table, as a switcher's views make one per level.
  d.columnsFrom = [](const DocumentPtr& doc, const TablePtr&, const std::string&) {
    std::vector<ColumnSpec> columns;
    for (const auto& row : doc->Table(kHolderTable)->Rows())
      columns.push_back({row->Name(), orin::model::fixtures::TARGET_PROP_LEVEL, FieldSpec::Numeric(4), 6, true, false});
    return columns;
  };
  auto view = openWith(d);
  const auto holders = doc_->Table(kHolderTable)->Rows();
  ASSERT_FALSE(holders.empty());
  EXPECT_EQ(view->FieldCount(), 2 + static_cast<int32_t>(holders.size()));
  EXPECT_EQ(view->FlexGrid->TextMatrix(0, 3), holders.front()->Name());
  EXPECT_TRUE(view->FieldByColumn(3)->IsReadOnly());
}

TEST_F(EngineTest, FollowsTheDocumentUntilShutdown) {
  auto view = openWith(Targets());
  auto* v = described(kTargetTable);
  ASSERT_TRUE(v->FollowsDocument());
  auto first = view->FieldByColumn(1);
  auto holders = doc_->Table(kHolderTable);
  auto holder = holders->Rows().front();
  doc_->BeginChanges();
  holder->SetValue(orin::model::fixtures::HOLDER_PROP_NAME, Value(std::string("moved")));
  holder->Update(orin::model::EVENTSOURCE_APPLICATION);
  doc_->EndChanges();
  EXPECT_NE(view->FieldByColumn(1), first) << "the columns are made again";
  // A view kept past its shutdown hears nothing more.
  auto keep = manager().TableViews().front().second;
  main_->CloseAllViews();
  EXPECT_FALSE(v->FollowsDocument());
  holder->SetValue(orin::model::fixtures::HOLDER_PROP_NAME, Value(std::string("again")));
  doc_->BeginChanges();
  holder->Update(orin::model::EVENTSOURCE_APPLICATION);
  doc_->EndChanges();
  EXPECT_FALSE(keep->BaseView());
}

}  // namespace
}  // namespace orin::editor::testing
