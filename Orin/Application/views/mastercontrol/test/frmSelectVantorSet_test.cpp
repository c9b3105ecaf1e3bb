// The master-control set dialog played as the engineer plays it, through the
// controls' input calls, on the master-control fixtures inside a test main window.
#include "Orin/Application/views/mastercontrol/frmSelectVantorSet.h"

#include <gtest/gtest.h>

#include "Orin/Application/lifecycle/SetNames.h"
#include "Orin/Application/shell/SetDialogs.h"
#include "Orin/Application/tableview/frmChangesPending.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/mastercontrol/TransitionTypeTables.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorOutputSetTable.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;
using namespace orin::editor::vantor;
using platform::ui::Answer;
namespace keys = platform::ui::keys;

class SelectVantorSetTest : public ViewsTest {
 protected:
  // The fixture's own name for the dialog (the control-panel set dialog's tests have theirs).
  using Dialog = frmSelectVantorSet;

  SelectVantorSetTest() { load("mc-sets"); }

  SetChoice run(const std::function<void(Dialog&)>& act) {
    names_.Populate(doc_);
    Dialog dialog;
    dialog.Initialize(doc_, names_, &manager());
    ui_.expectForm("frmSelectVantorSet", [&](platform::ui::ModalForm&) { act(dialog); });
    dialog.Show(true);
    EXPECT_FALSE(dialog.Loaded());
    shownType_ = dialog.TableType();
    return {dialog.Selected().empty() ? 0 : dialog.TableType(), dialog.Selected()};
  }
  std::vector<std::string> names(int32_t type) { return doc_->TableNames(type).value_or(std::vector<std::string>{}); }
  TablePtr set(int32_t type, const std::string& name) { return doc_->Table(type, Value(name)); }

  SetNames names_;
  int32_t shownType_ = 0;  // the closed dialog's TableType
};

TEST_F(SelectVantorSetTest, WithoutSetsItOpensOnInputInNewModeAndEscapeCloses) {
  doc_ = Document::Create();
  manager().SetDocument(doc_);
  const auto choice = run([](Dialog& d) {
    EXPECT_EQ(d.ShownKind(), Dialog::Input);
    EXPECT_EQ(d.Mode(), DIALOGMODE_NEW);
    EXPECT_EQ(d.lblHeading.Caption(), "New Input Set:");
    EXPECT_EQ(d.ScaleWidth(), 4215);
    EXPECT_EQ(d.ScaleHeight(), 5880);
    d.pressKey(keys::Escape, 0);
  });
  EXPECT_EQ(choice.sName, "");
  EXPECT_EQ(ui_.verify(), "");
}

// The order entry a new transition-type set gets: the smallest free one from 1.
TEST_F(SelectVantorSetTest, ANewTransitionTypeSetTakesTheSmallestFreeOrderEntry) {
  struct Case {
    std::vector<int16_t> held;
    int16_t expected;
  };
  for (const auto& c : {Case{{1, 2, 4}, 3}, Case{{2, 3}, 1}, Case{{}, 1}}) {
    auto doc = Document::Create();
    auto order = doc->Table(TABLE_VANTORTRANSTYPEORDER);
    for (const auto& row : order->Rows()) order->DeleteRow(row, EVENTSOURCE_TABLEMODEL);
    for (int16_t e : c.held) {
      auto row = order->CreateRow();
      row->SetValue(VANTORTRANSTYPEORDER_PROP_ENTRY, Value(e));
      order->AddRow(row, EVENTSOURCE_TABLEMODEL);
    }
    // In the document, as the dialog meets it: the document's shutdown then breaks the links
    // between the order row and the set.
    auto set = doc->CreateTable(TABLE_VANTORTRANSTYPESET);
    doc->AddTable(set, EVENTSOURCE_TABLEMODEL);
    AddVantorTransitionTypeOrderRow(*doc, set);
    const auto rows = order->Rows();
    ASSERT_EQ(rows.size(), c.held.size() + 1);
    EXPECT_EQ(CLong(rows.back()->GetValue(VANTORTRANSTYPEORDER_PROP_ENTRY)), c.expected);
    EXPECT_EQ(rows.back()->GetValue(VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET).Table(), set);
  }
}

TEST_F(SelectVantorSetTest, ACopiedTransitionTypeSetGetsItsOrderRowAndOpenTableChoosesIt) {
  const auto before = doc_->Table(TABLE_VANTORTRANSTYPEORDER)->Rows().size();
  const auto choice = run([&](Dialog& d) {
    d.rbSetType[Dialog::TransitionType].click();
    EXPECT_EQ(d.Mode(), DIALOGMODE_SELECT);
    d.btnCmd[Dialog::Copy].click();
    EXPECT_EQ(d.Mode(), DIALOGMODE_COPY);
    d.txtName.typeText("tt2");
    d.btnCmd[Dialog::Apply].click();
    EXPECT_EQ(d.SelectedEntry(), "TT2");
    d.btnCmd[Dialog::OpenTable].click();
  });
  EXPECT_EQ(choice.sName, "TT2");
  EXPECT_EQ(choice.eTableType, TABLE_VANTORTRANSTYPESET);
  EXPECT_EQ(doc_->Table(TABLE_VANTORTRANSTYPEORDER)->Rows().size(), before + 1);
}

// The Delete key follows the Delete button: a fill/key set goes with its input set only.
TEST_F(SelectVantorSetTest, TheDeleteKeyLeavesAFillKeySetAndNothingSelectedOpensNothing) {
  const auto fillKeys = names(TABLE_VANTORFILLKEYSET);
  ASSERT_FALSE(fillKeys.empty());
  const auto choice = run([&](Dialog& d) {
    d.rbSetType[Dialog::FillKey].click();
    EXPECT_FALSE(d.btnCmd[Dialog::Delete].Enabled());
    d.List.pressKey(keys::Delete);
    d.rbSetType[Dialog::Input].click();
    d.List.pressKey(keys::Insert);
    EXPECT_EQ(d.Mode(), DIALOGMODE_NEW);
    d.List.pressKey(keys::Delete);
    d.btnCmd_Click(Dialog::OpenTable);
    EXPECT_TRUE(d.Loaded());
    d.btnCmd[Dialog::Close].click();
  });
  EXPECT_EQ(choice.sName, "");
  EXPECT_EQ(names(TABLE_VANTORFILLKEYSET), fillKeys);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SelectVantorSetTest, ANewInputSetNeedsALevelSetAndGetsTheDefaultCategorySet) {
  run([&](Dialog& d) {
    d.btnCmd[Dialog::New].click();
    d.txtName.typeText("in1");
    EXPECT_EQ(d.txtName.Text(), "IN1");
    EXPECT_FALSE(d.btnCmd[Dialog::Apply].Enabled()) << "\"<none>\" is no level set";
    d.cboLevelSet.SetListIndex(d.cboLevelSet.FindExact("MC LEVELS"));
    d.cboCategorySet.SetListIndex(d.cboCategorySet.FindExact("<Default>"));
    ASSERT_TRUE(d.btnCmd[Dialog::Apply].Enabled());
    d.btnCmd[Dialog::Apply].click();
    d.btnCmd[Dialog::Close].click();
  });
  auto in1 = doc_->Table(TABLE_VANTORINPUTSET, Value(std::string("IN1")));
  ASSERT_TRUE(in1);
  EXPECT_EQ(in1->GetValue(VANTORINPUTSET_TPROP_CATEGORYSET).Table(),
            doc_->DefaultInputCategorySet(CPINPSETTYPE_VANTOR));
  EXPECT_EQ(in1->GetValue(VANTORINPUTSET_TPROP_VANLEVELSET).Table(),
            doc_->Table(TABLE_VANTORLEVELSET, Value(std::string("MC LEVELS"))));
  EXPECT_TRUE(doc_->Table(TABLE_VANTORFILLKEYSET, Value(std::string("IN1"))));
}

// A change the dialog makes asks the view holding edits not yet applied first;
// a refused write flag writes nothing and the form stays as it was.
TEST_F(SelectVantorSetTest, PendingEditsOfAnOpenViewAreAskedForBeforeTheDialogWrites) {
  struct Case {
    const char* name;
    bool remove;  // delete the set instead of changing its category set
    int16_t choice;
    bool written;
  };
  const Case cases[] = {
      {"category change, Cancel", false, frmChangesPending::ChoiceCancel, false},
      {"category change, Apply", false, frmChangesPending::ChoiceApply, true},
      {"delete, Cancel", true, frmChangesPending::ChoiceCancel, false},
      {"delete, Apply", true, frmChangesPending::ChoiceApply, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load("mc-sets");
    auto spare = doc_->CreateTable(TABLE_CATEGORYSET);
    spare->SetValue(0, Value(std::string("SPARE")));
    doc_->AddTable(spare, EVENTSOURCE_APPLICATION);
    auto view = open(TABLE_VANTORINPUTSET, "MC IN");
    ASSERT_TRUE(view);
    edit(*view, 1, 3, "CAMX");
    ASSERT_TRUE(view->IsTableDirty());
    int brackets = 0;
    ScopedConnection counting = doc_->Events().OnEndChanges.Connect([&] { ++brackets; });
    run([&](Dialog& d) {
      choose(d.List, "MC IN");
      if (c.remove) {
        ui_.expectMessageBox("Delete Vantor Input Set \"MC IN\" ?", Answer::Yes);
      } else {
        chooseBox(d.cboCategorySet, "SPARE");
        ui_.expectMessageBox("Proceed with change?", Answer::Ok);
      }
      ui_.expectForm("frmChangesPending", [&](platform::ui::ModalForm& f) {
        auto& pending = dynamic_cast<frmChangesPending&>(f);
        EXPECT_EQ(pending.lblTableName[1].Caption(), "\r\n\"Vantor Sets\"\r\n\r\n(attempting changes)");
        pending.btnChoice[c.choice].click();
      });
      d.btnCmd[c.remove ? Dialog::Delete : Dialog::Apply].click();
      if (!c.remove) {
        EXPECT_EQ(d.cboCategorySet.Text(), "SPARE") << "the form stays as it was";
      }
      d.btnCmd[Dialog::Close].click();
    });
    EXPECT_TRUE(doc_->FlagHolder() == nullptr || doc_->FlagHolder() == view) << "the dialog gave the flag back";
    const auto in = set(TABLE_VANTORINPUTSET, "MC IN");
    if (c.remove) {
      EXPECT_EQ(in == nullptr, c.written);
    } else {
      ASSERT_TRUE(in);
      EXPECT_EQ(in->GetValue(VANTORINPUTSET_TPROP_CATEGORYSET).Table() == spare, c.written);
      EXPECT_EQ(in->Rows()[0]->GetValue(VANTORINPUTSET_PROP_MNEMONIC).Text() == "CAMX", c.written);
      EXPECT_EQ(view->IsTableDirty(), !c.written) << "Cancel keeps the edits";
      // The view's own apply is one bracket, the rows' new categories one more.
      EXPECT_EQ(brackets, c.written ? 2 : 0);
    }
    EXPECT_EQ(ui_.verify(), "");
    main_->CloseAllViews();
    if (view->IsTableDirty())
      ui_.verify();
  }
}

// Deleting leaves the next set selected, or the last one; the only set leaves
// New mode; a set in use is refused with its message and title.
TEST_F(SelectVantorSetTest, DeletingASetSelectsItsNeighbourAndASetInUseIsKept) {
  struct Case {
    const char* name;
    std::vector<std::string> sets;  // level sets beside the fixture's
    const char* remove;
    const char* selectedAfter;
    DialogMode modeAfter;
  };
  const Case cases[] = {
      {"last of three", {"LA", "LB"}, "MC LEVELS", "LB", DIALOGMODE_SELECT},
      {"middle", {"LA", "LB"}, "LB", "MC LEVELS", DIALOGMODE_SELECT},
      {"only", {}, "MC LEVELS", "", DIALOGMODE_NEW},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load("mc-sets");
    // The fixture's input set uses the level set: free it, so that it can go.
    set(TABLE_VANTORINPUTSET, "MC IN")->SetValue(VANTORINPUTSET_TPROP_VANLEVELSET, Value(TablePtr()));
    for (const auto& n : c.sets) {
      auto t = doc_->CreateTable(TABLE_VANTORLEVELSET);
      t->SetValue(0, Value(n));
      doc_->AddTable(t, EVENTSOURCE_APPLICATION);
    }
    run([&](Dialog& d) {
      d.rbSetType[Dialog::Level].click();
      choose(d.List, c.remove);
      ui_.expectMessageBox("Delete Vantor Level Set \"" + std::string(c.remove) + "\" ?", Answer::Yes);
      d.btnCmd[Dialog::Delete].click();
      EXPECT_EQ(d.SelectedEntry(), c.selectedAfter);
      EXPECT_EQ(d.Mode(), c.modeAfter);
      d.btnCmd[Dialog::Close].click();
    });
    EXPECT_FALSE(set(TABLE_VANTORLEVELSET, c.remove));
    EXPECT_EQ(ui_.verify(), "");
  }
  load("mc-sets");
  run([&](Dialog& d) {
    d.rbSetType[Dialog::Level].click();
    choose(d.List, "MC LEVELS");
    ui_.expectMessageBox("Cannot delete Vantor Level Set \"MC LEVELS\" because it is currently in use.", Answer::Ok);
    d.btnCmd[Dialog::Delete].click();
    EXPECT_EQ(d.SelectedEntry(), "MC LEVELS");
    d.btnCmd[Dialog::Close].click();
  });
  EXPECT_TRUE(set(TABLE_VANTORLEVELSET, "MC LEVELS"));
  EXPECT_EQ(ui_.verify(), "");
}

// A copy of an input set gets the chosen category set and keeps the source's
// level set; a new output set gets its name and level set.
TEST_F(SelectVantorSetTest, ACopyTakesTheChosenCategorySetAndANewOutputSetItsLevelSet) {
  auto spare = doc_->CreateTable(TABLE_CATEGORYSET);
  spare->SetValue(0, Value(std::string("SPARE")));
  doc_->AddTable(spare, EVENTSOURCE_APPLICATION);
  run([&](Dialog& d) {
    choose(d.List, "MC IN");
    d.btnCmd[Dialog::Copy].click();
    d.txtName.typeText("in2");
    chooseBox(d.cboCategorySet, "SPARE");
    d.btnCmd[Dialog::Apply].click();
    d.rbSetType[Dialog::Output].click();
    d.btnCmd[Dialog::New].click();
    d.txtName.typeText("out1");
    chooseBox(d.cboLevelSet, "MC LEVELS");
    d.btnCmd[Dialog::Apply].click();
    EXPECT_EQ(d.SelectedEntry(), "OUT1");
    d.btnCmd[Dialog::Close].click();
  });
  const auto levels = set(TABLE_VANTORLEVELSET, "MC LEVELS");
  auto in2 = set(TABLE_VANTORINPUTSET, "IN2");
  ASSERT_TRUE(in2);
  EXPECT_EQ(in2->GetValue(VANTORINPUTSET_TPROP_CATEGORYSET).Table(), spare);
  EXPECT_EQ(in2->GetValue(VANTORINPUTSET_TPROP_VANLEVELSET).Table(), levels);
  EXPECT_EQ(in2->Rows().size(), set(TABLE_VANTORINPUTSET, "MC IN")->Rows().size());
  auto out1 = set(TABLE_VANTOROUTPUTSET, "OUT1");
  ASSERT_TRUE(out1);
  EXPECT_EQ(out1->GetValue(VANTOROUTPUTSET_TPROP_LEVELSET).Table(), levels);
  EXPECT_EQ(ui_.verify(), "");
}

// Scripted stories over the dialog's states: what the user does, and the
// choice it leaves (none but for Open Table) with the table type of the kind shown.
TEST_F(SelectVantorSetTest, StoriesOverTheDialogsStates) {
  struct Case {
    const char* name;
    std::function<void(Dialog&)> act;
    int32_t tableType;
  };
  const Case cases[] = {
      {"Escape right after opening closes", [](Dialog& d) { d.pressKey(keys::Escape, 0); }, TABLE_VANTORINPUTSET},
      {"New, then the first Escape leaves it and the second closes",
       [](Dialog& d) {
         d.btnCmd[Dialog::New].click();
         ASSERT_EQ(d.Mode(), DIALOGMODE_NEW);
         d.pressKey(keys::Escape, 0);
         EXPECT_TRUE(d.Loaded());
         EXPECT_EQ(d.Mode(), DIALOGMODE_SELECT);
         EXPECT_EQ(d.SelectedEntry(), "MC IN") << "the former set selected again";
         d.pressKey(keys::Escape, 0);
       },
       TABLE_VANTORINPUTSET},
      {"Close on another kind",
       [](Dialog& d) {
         d.rbSetType[Dialog::Level].click();
         d.btnCmd[Dialog::Close].click();
       },
       TABLE_VANTORLEVELSET},
      {"the close box",
       [](Dialog& d) {
         d.rbSetType[Dialog::QuickPick].click();
         d.Unload();
       },
       TABLE_QUICKPICKSET},
      {"New mode, then a click selects the former set",
       [](Dialog& d) {
         d.rbSetType[Dialog::TransitionType].click();
         d.btnCmd[Dialog::New].click();
         choose(d.List, "MIXES");
         EXPECT_EQ(d.Mode(), DIALOGMODE_SELECT);
         EXPECT_EQ(d.lblHeading.Caption(), "TransitionType Set \"CUTS\":") << "the set selected before New";
         d.btnCmd[Dialog::Close].click();
       },
       TABLE_VANTORTRANSTYPESET},
      {"a change of kind and back keeps each kind's selection",
       [](Dialog& d) {
         d.rbSetType[Dialog::TransitionType].click();
         choose(d.List, "MIXES");
         d.rbSetType[Dialog::Input].click();
         EXPECT_EQ(d.SelectedEntry(), "MC IN");
         d.rbSetType[Dialog::TransitionType].click();
         EXPECT_EQ(d.SelectedEntry(), "MIXES");
         d.btnCmd[Dialog::Close].click();
       },
       TABLE_VANTORTRANSTYPESET},
      {"Up and Down wrap",
       [](Dialog& d) {
         d.rbSetType[Dialog::TransitionType].click();
         choose(d.List, "CUTS");
         d.List.pressKey(keys::Up);
         EXPECT_EQ(d.SelectedEntry(), "MIXES");
         d.List.pressKey(keys::Down);
         EXPECT_EQ(d.SelectedEntry(), "CUTS");
         d.btnCmd[Dialog::Close].click();
       },
       TABLE_VANTORTRANSTYPESET},
      {"names typed in lower case, refused characters, a ninth character",
       [](Dialog& d) {
         d.btnCmd[Dialog::New].click();
         d.txtName.typeText("ab c.d12345");
         EXPECT_EQ(d.txtName.Text(), "ABCD1234");
         d.pressKey(keys::Escape, 0);
         d.pressKey(keys::Escape, 0);
       },
       TABLE_VANTORINPUTSET},
      {"a new output set with \"<none>\" cannot be applied; a quick-pick set with \"<Default>\" only",
       [](Dialog& d) {
         d.rbSetType[Dialog::Output].click();
         EXPECT_EQ(d.Mode(), DIALOGMODE_NEW) << "no output sets yet";
         d.txtName.typeText("out1");
         EXPECT_EQ(d.cboLevelSet.Text(), "<none>");
         EXPECT_FALSE(d.btnCmd[Dialog::Apply].Enabled());
         d.rbSetType[Dialog::QuickPick].click();
         d.txtName.typeText("qp1");
         d.cboCategorySet.SetListIndex(d.cboCategorySet.FindExact("<Default>"));
         EXPECT_TRUE(d.btnCmd[Dialog::Apply].Enabled());
         d.btnCmd[Dialog::Close].click();
       },
       TABLE_QUICKPICKSET},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load("mc-sets");
    const auto choice = run(c.act);
    EXPECT_EQ(choice.sName, "");
    EXPECT_EQ(shownType_, c.tableType);
    EXPECT_EQ(ui_.verify(), "");
  }
}

// The 99th transition-type set may be made; a 100th is refused with the message.
TEST_F(SelectVantorSetTest, NoMoreThan99TransitionTypeSets) {
  for (int held : {98, 99}) {
    SCOPED_TRACE(held);
    load("mc-sets");
    for (int i = static_cast<int>(names(TABLE_VANTORTRANSTYPESET).size()); i < held; ++i) {
      auto t = doc_->CreateTable(TABLE_VANTORTRANSTYPESET);
      t->SetValue(0, Value("T" + std::to_string(i)));
      doc_->AddTable(t, EVENTSOURCE_APPLICATION);
    }
    ASSERT_EQ(names(TABLE_VANTORTRANSTYPESET).size(), static_cast<size_t>(held));
    run([&](Dialog& d) {
      d.rbSetType[Dialog::TransitionType].click();
      if (held == 99)
        ui_.expectMessageBox("No more than 99 transition sets can be created.", Answer::Ok);
      d.btnCmd[Dialog::New].click();
      EXPECT_EQ(d.Mode(), held == 99 ? DIALOGMODE_SELECT : DIALOGMODE_NEW);
      d.btnCmd[Dialog::Close].click();
    });
    EXPECT_EQ(ui_.verify(), "");
  }
}

// Ten categories to six: each row takes the category at its place in the new
// set, none past its end, in one bracket; choosing the set's own category set
// again still asks and changes no row.
TEST_F(SelectVantorSetTest, ACategorySetChangeMovesEachRowsCategoryByPlace) {
  auto categorySet = [&](const std::string& name, int n) {
    auto t = doc_->CreateTable(TABLE_CATEGORYSET);
    t->SetValue(0, Value(name));
    doc_->AddTable(t, EVENTSOURCE_APPLICATION);
    for (const auto& row : t->Rows()) t->DeleteRow(row, EVENTSOURCE_TABLEMODEL);
    for (int i = 1; i <= n; ++i)
      orin::model::fixtures::AddRow(t, {{CATEGORYSET_PROP_NAME, Value(name.substr(0, 1) + std::to_string(i))}});
    return t;
  };
  auto ten = categorySet("TEN", 10), six = categorySet("SIX", 6);
  auto in = set(TABLE_VANTORINPUTSET, "MC IN");
  in->SetValue(VANTORINPUTSET_TPROP_CATEGORYSET, Value(ten));
  const auto rows = in->Rows();
  ASSERT_EQ(rows.size(), 3u);
  const int places[] = {2, 6, 8};
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i]->SetValue(VANTORINPUTSET_PROP_CATEGORY, Value(ten->Rows()[static_cast<size_t>(places[i] - 1)]));
  int changed = 0, brackets = 0;
  ScopedConnection c1 = doc_->Events().OnRowChanged.Connect([&](const RowPtr&, EventSources) { ++changed; });
  ScopedConnection c2 = doc_->Events().OnEndChanges.Connect([&] { ++brackets; });
  run([&](Dialog& d) {
    choose(d.List, "MC IN");
    EXPECT_EQ(d.cboCategorySet.Text(), "TEN");
    chooseBox(d.cboCategorySet, "SIX");
    chooseBox(d.cboCategorySet, "TEN");
    ui_.expectMessageBox("Proceed with change?", Answer::Ok);
    d.btnCmd[Dialog::Apply].click();
    EXPECT_EQ(changed + brackets, 0) << "its own category set again changes nothing";
    chooseBox(d.cboCategorySet, "SIX");
    ui_.expectMessageBox("Proceed with change?", Answer::Ok);
    d.btnCmd[Dialog::Apply].click();
    d.btnCmd[Dialog::Close].click();
  });
  std::vector<std::string> categories;
  for (const auto& row : in->Rows()) {
    auto c = row->GetValue(VANTORINPUTSET_PROP_CATEGORY).Row();
    categories.push_back(c ? c->Name() : "-");
  }
  EXPECT_EQ(categories, (std::vector<std::string>{"S2", "S6", "-"}));
  EXPECT_EQ(in->GetValue(VANTORINPUTSET_TPROP_CATEGORYSET).Table(), six);
  EXPECT_EQ(brackets, 1);
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace orin::editor::testing
