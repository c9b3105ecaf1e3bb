#include "Orin/Application/tableview/BaseView.h"

#include <gtest/gtest.h>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/frmChangesPending.h"
#include "Orin/Application/tableview/frmView.h"
#include "Orin/Application/tableview/test/ViewFixture.h"
#include "Orin/TableModel/core/tables/IWriter.h"

namespace orin::editor::testing {
namespace {

using orin::model::EVENTSOURCE_APPLICATION;
using orin::model::EVENTSOURCE_TABLEVIEW;
using platform::ui::Answer;

// Another writer of the document, named as the dialog shows it.
class Writer : public orin::model::IWriter {
 public:
  explicit Writer(std::string name) : name_(std::move(name)) {}
  bool ReleaseFlag(orin::model::IWriter&) override { return true; }
  std::string Name() const override { return name_; }

 private:
  std::string name_;
};

class CommitTest : public ViewTest {
 protected:
  // The user types a name into grid row r, as the editing engine records it.
  void type(BaseView& view, int32_t r, const std::string& name) {
    ASSERT_TRUE(view.WritePermission());
    view.SetCellRC(r, 1, VALUE_TYPE_TEXT, Value(name));
    view.GetRowData(r)->OnUserEdit(UserItemType::TypedEdit);
    view.SetIsTableDirty(true);
  }
  // The user deletes grid row r as the editing engine does: recorded, then hidden.
  void remove(BaseView& view, int32_t r) {
    ASSERT_TRUE(view.WritePermission());
    view.GetRowData(r)->OnUserEdit(UserItemType::DeleteRow);
    view.HideRow(r);
    view.SetIsTableDirty(true);
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& row : doc_->Table(kItems)->Rows()) out.push_back(row->GetValue(ITEM_NAME).Text());
    return out;
  }
  // Every document event, in order.
  void watch() {
    auto& ev = doc_->Events();
    auto text = [](const char* what, const orin::model::RowPtr& row, orin::model::EventSources source) {
      return std::string(what) + " " + row->GetValue(ITEM_NAME).Text() + " " + std::to_string(source);
    };
    connections_.push_back(ev.OnBeginChanges.Connect([this] { docLog_.push_back("Begin"); }));
    connections_.push_back(ev.OnEndChanges.Connect([this] { docLog_.push_back("End"); }));
    connections_.push_back(
        ev.OnRowAdded.Connect([this, text](const auto& r, auto s) { docLog_.push_back(text("Added", r, s)); }));
    connections_.push_back(
        ev.OnRowChanged.Connect([this, text](const auto& r, auto s) { docLog_.push_back(text("Changed", r, s)); }));
    connections_.push_back(
        ev.OnRowDeleted.Connect([this, text](const auto& r, auto s) { docLog_.push_back(text("Deleted", r, s)); }));
  }
  std::vector<std::string> docLog_;
  std::vector<orin::model::ScopedConnection> connections_;
};

TEST_F(CommitTest, NewRowsArePlacedByTheGridRowAbove) {
  struct Case {
    std::vector<std::string> table;
    int32_t initialRows;
    std::vector<std::pair<int32_t, std::string>> typed;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {{}, 1, {{1, "n1"}, {2, "n2"}}, {"n1", "n2"}},             // an empty table: appended, then after it
      {{"a", "b"}, 1, {{1, "n1"}}, {"n1", "a", "b"}},            // grid row 1: the table's first row
      {{"a", "b"}, 5, {{5, "n5"}}, {"a", "b", "n5"}},            // below an empty row: appended
      {{"a", "b", "c"}, 1, {{2, "n2"}}, {"a", "n2", "b", "c"}},  // after the row above
  };
  for (const auto& c : cases) {
    resetItems();
    addItems(c.table);
    options_.initialRows = c.initialRows;
    auto view = open();
    for (const auto& [r, name] : c.typed) {
      if (r > view->LastRow() || view->GetRowData(r)->RowState() != ROWSTATE_EMPTY)
        view->InsertRow(r);
      type(*view, r, name);
    }
    EXPECT_TRUE(view->OnCommit());
    EXPECT_EQ(names(), c.after);
    for (const auto& [r, name] : c.typed) {
      auto* record = view->GetRowData(r);
      EXPECT_EQ(record->RowState(), ROWSTATE_CLEAN);
      EXPECT_EQ(view->RowOfIRow(record->IRow()), r);
    }
    EXPECT_FALSE(view->IsTableDirty());
    EXPECT_FALSE(view->HasWritePermission());
    EXPECT_FALSE(manager().IsDirty());
  }
}

TEST_F(CommitTest, ACommitIsOneBracketOfChangesThenDeletionsBottomUp) {
  const auto rows = addItems({"a", "b", "c", "d", "e"});
  auto view = open();
  watch();
  auto& log = viewOf()->eventLog;
  type(*view, 2, "B");  // a changed row
  view->InsertRow(6);
  type(*view, 6, "typed then deleted");
  remove(*view, 6);
  remove(*view, 5);
  remove(*view, 4);
  remove(*view, 3);
  log.clear();
  const std::string b = std::to_string(rows[1]->Id()), c = std::to_string(rows[2]->Id()),
                    d = std::to_string(rows[3]->Id()), e = std::to_string(rows[4]->Id());
  EXPECT_TRUE(view->OnCommit());
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "B"}));
  EXPECT_EQ(docLog_,
            (std::vector<std::string>{"Begin", "Changed B 2", "Deleted e 2", "Deleted d 2", "Deleted c 2", "End"}));
  // A deleted row has given up its id by the time PostDeleteRow is raised.
  EXPECT_EQ(log, (std::vector<std::string>{"PreCommit", "PreUpdateRow " + b, "PostUpdateRow " + b,
                                           "GridRowsDeleted 1 6", "GridRowsDeleted 1 5", "PreDeleteRow " + e,
                                           "PostDeleteRow 0", "GridRowsDeleted 1 4", "PreDeleteRow " + d,
                                           "PostDeleteRow 0", "GridRowsDeleted 1 3", "PreDeleteRow " + c,
                                           "PostDeleteRow 0", "PostCommit", "OnWritePermissionReleased"}));
  EXPECT_EQ(view->DeletedRows(), 0);
  EXPECT_EQ(dump(*view), "1|a|1|4\n2|B|2|4\n");
  for (const auto& m : traced()) EXPECT_EQ(m.find("Assertion Failed"), std::string::npos) << "[" << m << "]";
}

TEST_F(CommitTest, AStoppedCommitChangesNothing) {
  addItems({"a"});
  auto view = open();
  watch();
  type(*view, 1, "A");
  viewOf()->abortCommit = true;
  EXPECT_FALSE(view->OnCommit());
  EXPECT_TRUE(docLog_.empty());
  EXPECT_TRUE(view->IsTableDirty());
  EXPECT_TRUE(view->HasWritePermission());
  EXPECT_EQ(names(), (std::vector<std::string>{"a"}));
  int aborted = 0;
  for (const auto& m : traced()) aborted += m == "Commit Aborted NetworkDescription";
  EXPECT_EQ(aborted, 1);
}

TEST_F(CommitTest, ACommitThatFailsMidwayClosesItsBracket) {
  addItems({"a", "b"});
  auto view = open();
  watch();
  type(*view, 1, "A");
  type(*view, 2, "B");
  // The second row's update fails inside the bracket.
  viewOf()->BaseView()->events.PreUpdateRow.connect([](const auto&, const orin::model::RowPtr& row) {
    if (row->GetValue(ITEM_NAME).Text() == "b")
      throw std::runtime_error("the model refused the row");
  });
  ui_.expectForm("frmErrorInterceptor", [](platform::ui::ModalForm&) {});
  EXPECT_FALSE(view->OnCommit());
  EXPECT_EQ(docLog_, (std::vector<std::string>{"Begin", "Changed A 2", "End"}));
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "b"})) << "what was written stays written";
  // The document still announces the end of later brackets.
  doc_->BeginChanges();
  doc_->EndChanges();
  EXPECT_EQ(docLog_.back(), "End");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(CommitTest, OtherWritersRowsAreFollowedAndTheViewsOwnAreNot) {
  const auto rows = addItems({"a", "b"});
  auto view = open();
  auto table = doc_->Table(kItems);
  bool shownDuringFill = false;
  view->events.OnRowDataAttach.connect([&](int32_t) { shownDuringFill = modGlobal::g_bInOMUpdate; });
  auto added = orin::model::fixtures::AddRow(table, {{ITEM_NAME, Value("model")}}, orin::model::EVENTSOURCE_TABLEMODEL);
  EXPECT_EQ(dump(*view), "1|a|1|4\n2|b|2|4\n3|model|0|4\n");
  EXPECT_TRUE(shownDuringFill);
  EXPECT_FALSE(modGlobal::g_bInOMUpdate);
  rows[0]->SetValue(ITEM_NAME, Value("a2"));
  rows[0]->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(view->FlexGrid->TextMatrix(1, 1), "a2");
  table->DeleteRow(rows[1], orin::model::EVENTSOURCE_TABLEMODEL);
  EXPECT_EQ(dump(*view), "1|a2|1|4\n2|model|0|4\n");
  // A deletion notice for a row the grid does not show is ignored.
  auto other = orin::model::fixtures::AddRow(addSet("Elsewhere"), {{ITEM_NAME, Value("x")}});
  other->GetTable()->DeleteRow(other, EVENTSOURCE_APPLICATION);
  // The view's own events change no grid.
  rows[0]->SetValue(ITEM_NAME, Value("ignored"));
  rows[0]->Update(EVENTSOURCE_TABLEVIEW);
  EXPECT_EQ(view->FlexGrid->TextMatrix(1, 1), "a2");
  EXPECT_EQ(view->LastRow(), 2);
  (void)added;
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(CommitTest, ClosingAskingSavingAndProcessingWithPendingChanges) {
  struct Case {
    std::string what;
    Answer answer;
    bool abort;
    int32_t result;
    bool open;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"close", Answer::No, false, 7, false, {"a"}},  {"close", Answer::Yes, false, 6, false, {"A"}},
      {"close", Answer::Yes, true, 2, true, {"a"}},   {"close", Answer::Cancel, false, 2, true, {"a"}},
      {"save", Answer::Yes, false, 6, true, {"A"}},   {"save", Answer::Yes, true, 2, true, {"a"}},
      {"save", Answer::No, false, 7, true, {"a"}},    {"compile", Answer::Yes, false, 6, true, {"A"}},
      {"compile", Answer::Yes, true, 2, true, {"a"}}, {"compile", Answer::No, false, 7, true, {"a"}},
  };
  for (const auto& c : cases) {
    resetItems();
    addItems({"a"});
    auto view = open();
    viewOf()->abortCommit = c.abort;
    type(*view, 1, "A");
    ASSERT_TRUE(manager().IsDirty());
    int32_t Result = 0;
    if (c.what == "close") {
      ui_.expectMessageBox("Changes have been made to \"NetworkDescription\".\r\nDo you want to apply these changes?",
                           c.answer);
      manager().OnShutdownApp(Result);
    } else if (c.what == "save") {
      ui_.expectMessageBox("Do you want to save changes?", c.answer);
      manager().BeforeDocSave(Result);
    } else {
      ui_.expectMessageBox(
          "Before performing a Compile, you must save your\r\nchanges to disk.\r\n\r\nSave changes and "
          "perform a Compile?",
          c.answer);
      manager().BeforeProcess(true, Result);
    }
    EXPECT_EQ(Result, c.result) << c.what << " " << static_cast<int>(c.answer) << " " << c.abort;
    EXPECT_EQ(!manager().TableViews().empty(), c.open) << c.what;
    EXPECT_EQ(names(), c.names) << c.what;
    if (!c.open) {
      EXPECT_FALSE(manager().IsDirty());
      EXPECT_EQ(doc_->FlagHolder(), nullptr);
    }
  }
  EXPECT_EQ(ui_.verify(), "");
  // Without a dirty view nothing is asked: save answers Yes, the others leave Result.
  bool cancel = false;
  manager().CloseAll(cancel);
  int32_t Result = 0;
  manager().BeforeDocSave(Result);
  EXPECT_EQ(Result, 6);
  Result = 0;
  manager().BeforeProcess(false, Result);
  manager().OnShutdownApp(Result);
  EXPECT_EQ(Result, 0);
}

TEST_F(CommitTest, AnotherWriterAsksForTheFlag) {
  addItems({"a"});
  auto view = open();
  auto other = std::make_shared<Writer>("Level Sets");
  // A clean view that holds the flag gives it up without a question.
  ASSERT_TRUE(view->WritePermission());
  viewOf()->eventLog.clear();
  EXPECT_TRUE(doc_->RequestFlag(other));
  EXPECT_EQ(viewOf()->eventLog, (std::vector<std::string>{"OnWritePermissionReleased"}));
  doc_->RelinquishFlag(other);

  struct Case {
    int choice;  // a button, or -1 for the close box
    bool abort;
    bool granted;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {0, false, true, {"A"}},  {0, true, false, {"a"}},   {1, false, true, {"a"}},
      {2, false, false, {"a"}}, {-1, false, false, {"a"}},
  };
  for (const auto& c : cases) {
    resetItems();
    addItems({"a"});
    view = open();
    viewOf()->abortCommit = c.abort;
    type(*view, 1, "A");
    frmChangesPending::Instance().Choice = 0;
    std::string caption, left, right;
    ui_.expectForm("frmChangesPending", [&](platform::ui::ModalForm& f) {
      auto& dialog = dynamic_cast<frmChangesPending&>(f);
      caption = dialog.Caption();
      left = dialog.lblTableName[0].Caption();
      right = dialog.lblTableName[1].Caption();
      if (c.choice < 0)
        dialog.closedByUser();
      else
        dialog.btnChoice[c.choice].click();
    });
    EXPECT_EQ(doc_->RequestFlag(other), c.granted) << c.choice;
    EXPECT_EQ(names(), c.names) << c.choice;
    EXPECT_EQ(caption, "Changes pending in \"NetworkDescription\"");
    EXPECT_EQ(left, "\r\n\"NetworkDescription\"\r\n\r\n(changes pending)");
    EXPECT_EQ(right, "\r\n\"Level Sets\"\r\n\r\n(attempting changes)");
    EXPECT_EQ(view->HasWritePermission(), !c.granted) << c.choice;
    if (c.granted)
      doc_->RelinquishFlag(other);
  }
  EXPECT_EQ(ui_.beeps(), 5);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(CommitTest, DeletingTheViewsTableClosesItWithoutAQuestion) {
  auto set = addSet("North", {"a"});
  auto view = open(kItemSets, "North");
  type(*view, 1, "A");
  doc_->DeleteTable(kItemSets, Value("North"), EVENTSOURCE_APPLICATION);
  EXPECT_TRUE(manager().TableViews().empty());
  EXPECT_FALSE(manager().IsDirty());
  EXPECT_EQ(doc_->FlagHolder(), nullptr);
  EXPECT_EQ(ui_.verify(), "");
  (void)set;
}

TEST_F(CommitTest, ReInitializeStartsTheRowsAfreshAndDropsPendingChanges) {
  addItems({"a", "b", "c"});
  auto view = open();
  remove(*view, 2);
  type(*view, 1, "A");
  viewOf()->columns.push_back({"Password", ITEM_PASSWORD, fixtures::StringColumn(8), 8});
  view->ReInitialize();
  EXPECT_EQ(view->FlexGrid->Cols(), 4);
  EXPECT_EQ(view->DeletedRows(), 0);
  EXPECT_EQ(dump(*view), "1|a|1||4\n2|b|2||4\n3|c|3||4\n");
  EXPECT_FALSE(view->IsTableDirty());
  EXPECT_FALSE(view->HasWritePermission());
  EXPECT_TRUE(view->OnCommit());
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"})) << "nothing deleted by a stale hidden row";
  int dropped = 0;
  for (const auto& m : traced()) dropped += m == "ReInitialize dropped pending changes";
  EXPECT_EQ(dropped, 1);
}

TEST_F(CommitTest, AFailingFillRestoresFlagGridAndEngine) {
  addItems({"a"});
  auto view = open();
  viewOf()->onCreateFields = [](BaseView&) { throw std::runtime_error("no fields today"); };
  ui_.expectForm("frmErrorInterceptor", [](platform::ui::ModalForm&) {});
  view->ReInitialize();
  EXPECT_FALSE(modGlobal::g_bInOMUpdate);
  EXPECT_TRUE(view->FlexGrid->Enabled());
  EXPECT_TRUE(view->UserEdit->IsBound());
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace orin::editor::testing
