// The control-panel set dialog played as the engineer plays it, through the
// controls' input calls, on the panel-sets fixture inside a test main window.
#include "Orin/Application/views/panels/frmSelectCPSet.h"

#include <gtest/gtest.h>

#include "Orin/Application/lifecycle/SetNames.h"
#include "Orin/Application/shell/SetDialogs.h"
#include "Orin/Application/tableview/frmChangesPending.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/enums/EnumerationMap.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/panelsets/InputSetTable.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;
using platform::ui::Answer;
namespace keys = platform::ui::keys;
using Dialog = frmSelectCPSet;

enum { Input = 0, Output = 1, Level = 2, Category = 3, Override = 4, Sequence = 5 };

class SelectCPSetTest : public ViewsTest {
 protected:
  SelectCPSetTest() { load("panel-sets"); }

  // Runs the dialog; `act` plays the user while it is shown.
  SetChoice run(const std::function<void(Dialog&)>& act) {
    names_.Populate(doc_);
    Dialog dialog;
    dialog.Initialize(doc_, names_, &manager());
    ui_.expectForm("frmSelectCPSet", [&](platform::ui::ModalForm&) { act(dialog); });
    dialog.Show(true);
    EXPECT_FALSE(dialog.Loaded());
    return {dialog.Selected().empty() ? 0 : dialog.TableType(), dialog.Selected()};
  }
  static std::vector<std::string> entries(const platform::ui::ListBox& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.ListCount(); ++i) v.push_back(l.List(i));
    return v;
  }
  static std::vector<int64_t> cpTypes(const Dialog& d) {
    std::vector<int64_t> v;
    for (int i = 0; i < d.cboCPType.ListCount(); ++i) v.push_back(d.cboCPType.ItemData(i));
    return v;
  }
  static void chooseCPType(Dialog& d, int64_t value) {
    for (int i = 0; i < d.cboCPType.ListCount(); ++i)
      if (d.cboCPType.ItemData(i) == value)
        return d.cboCPType.SetListIndex(i);
    ADD_FAILURE() << "no CP type " << value;
  }
  std::vector<std::string> names(int32_t type) { return doc_->TableNames(type).value_or(std::vector<std::string>{}); }
  std::vector<std::string> categoriesOf(const std::string& set) {
    std::vector<std::string> v;
    for (const auto& row : doc_->Table(TABLE_INPUTSET, Value(set))->Rows()) {
      auto c = row->GetValue(INPUTSET_PROP_CATEGORY).Row();
      v.push_back(c ? c->Name() : "-");
    }
    return v;
  }
  TablePtr categorySetOf(const std::string& set) {
    return doc_->Table(TABLE_INPUTSET, Value(set))->GetValue(INPUTSET_TPROP_CATEGORYSET).Table();
  }

  SetNames names_;
};

TEST_F(SelectCPSetTest, WithoutCategorySetsItOpensInNewModeAndEscapeCloses) {
  doc_ = Document::Create();
  manager().SetDocument(doc_);
  const auto choice = run([](Dialog& d) {
    EXPECT_EQ(d.ShownKind(), Category);
    EXPECT_EQ(d.Mode(), DIALOGMODE_NEW);
    EXPECT_EQ(d.lblHeading.Caption(), "New Category Set:");
    EXPECT_EQ(d.lblSetType.Caption(), "Category Sets:");
    EXPECT_EQ(d.txtName.Text(), "");
    EXPECT_EQ(d.cboCPType.ListIndex(), 0);
    EXPECT_FALSE(d.cboCategorySet.Visible());
    EXPECT_FALSE(d.btnCmd[Dialog::Cancel].Enabled());
    EXPECT_FALSE(d.btnCmd[Dialog::Apply].Enabled());
    EXPECT_EQ(d.Focused(), "txtName");
    EXPECT_EQ(d.ScaleWidth(), 4215);
    EXPECT_EQ(d.ScaleHeight(), 5700);
    d.pressKey(keys::Escape, 0);
  });
  EXPECT_EQ(choice.sName, "");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SelectCPSetTest, NamesAreUpperCaseFileNamesOfAtMostEightCharacters) {
  run([&](Dialog& d) {
    d.btnCmd[Dialog::New].click();
    chooseCPType(d, CPCATSETTYPE_7100_IN);
    d.txtName.typeText("ab1");
    EXPECT_EQ(d.txtName.Text(), "AB1");
    d.txtName.typeText(" .*");
    EXPECT_EQ(d.txtName.Text(), "AB1");
    d.txtName.typeText("cdefgh");
    EXPECT_EQ(d.txtName.Text(), "AB1CDEFG");
    // Pasted text passes no key filter: Apply checks the whole name and writes nothing.
    d.txtName.SetText("a.b");
    ui_.expectMessageBox("\"a.b\" is not a valid set name.", Answer::Ok);
    d.btnCmd[Dialog::Apply].click();
    EXPECT_EQ(d.Mode(), DIALOGMODE_NEW);
    d.btnCmd[Dialog::Close].click();
  });
  EXPECT_EQ(names(TABLE_CATEGORYSET), (std::vector<std::string>{"IN6100", "IN7100", "OUT7100", "OUTSER"}));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SelectCPSetTest, ANameHeldByASetOfAnyKindIsRefusedWithTheRegistrysMessage) {
  for (const char* taken : {"LEVELS", "levels", "OUTSER"}) {
    SCOPED_TRACE(taken);
    run([&](Dialog& d) {
      d.rbSetType[Input].click();
      d.btnCmd[Dialog::New].click();
      chooseCPType(d, CPINPSETTYPE_7100);
      d.txtName.SetText(taken);
      ui_.expectMessageBox("already exists as", Answer::Ok);
      d.btnCmd[Dialog::Apply].click();
      EXPECT_EQ(d.Mode(), DIALOGMODE_NEW);
      EXPECT_EQ(d.Focused(), "txtName");
      d.btnCmd[Dialog::Close].click();
    });
    EXPECT_EQ(names(TABLE_INPUTSET).size(), 2u);
    EXPECT_EQ(ui_.verify(), "");
  }
}

TEST_F(SelectCPSetTest, EachKindKeepsItsLastSetAndOpenTableChoosesIt) {
  auto set = doc_->CreateTable(TABLE_OUTPUTSET6120D);
  set->SetValue(0, Value(std::string("DELEG")));
  doc_->AddTable(set, EVENTSOURCE_APPLICATION);
  const auto choice = run([&](Dialog& d) {
    d.rbSetType[Input].click();
    EXPECT_EQ(entries(d.List), (std::vector<std::string>{"MCR7100", "PANEL6350", "STUDIO6100"}));
    choose(d.List, "STUDIO6100");
    EXPECT_EQ(d.lblHeading.Caption(), "Input Set \"STUDIO6100\":");
    EXPECT_EQ(d.btnCmd[Dialog::Copy].ToolTipText(), "Create a new Input Set from a COPY of Set \"STUDIO6100\"");
    d.rbSetType[Level].click();
    EXPECT_EQ(d.List.List(d.List.ListIndex()), "LEVELS");
    d.rbSetType[Input].click();
    EXPECT_EQ(d.List.List(d.List.ListIndex()), "STUDIO6100");
    EXPECT_EQ(d.txtName.Text(), "STUDIO6100");
    EXPECT_EQ(d.cboCategorySet.Text(), "IN6100");
    d.rbSetType[Output].click();
    choose(d.List, "DELEG");
    EXPECT_EQ(d.SelectedEntry(), "DELEG");
    EXPECT_EQ(d.cboCPType.ItemData(d.cboCPType.ListIndex()), CPOUTSETTYPE_MC6120D);
    EXPECT_FALSE(d.cboCategorySet.Visible());
    d.btnCmd[Dialog::OpenTable].click();
  });
  EXPECT_EQ(choice.sName, "DELEG");
  EXPECT_EQ(choice.eTableType, TABLE_OUTPUTSET6120D);
}

TEST_F(SelectCPSetTest, ACopyKeepsItsSourcesTableType) {
  run([&](Dialog& d) {
    d.rbSetType[Input].click();
    choose(d.List, "PANEL6350");
    d.btnCmd[Dialog::Copy].click();
    EXPECT_EQ(d.lblHeading.Caption(), "Copy \"PANEL6350\" ------> new set:");
    EXPECT_EQ(cpTypes(d), (std::vector<int64_t>{CPINPSETTYPE_6350}));
    d.txtName.typeText("p2");
    EXPECT_FALSE(d.cboCategorySet.Visible());
    d.btnCmd[Dialog::Apply].click();
    EXPECT_EQ(d.Mode(), DIALOGMODE_SELECT);
    EXPECT_EQ(d.SelectedEntry(), "P2");

    choose(d.List, "MCR7100");
    d.btnCmd[Dialog::Copy].click();
    for (auto t : cpTypes(d)) EXPECT_LT(t, CPINPSETTYPE_6350);
    chooseCPType(d, CPINPSETTYPE_6100);
    chooseBox(d.cboCategorySet, "<Default>");
    d.txtName.typeText("c2");
    d.btnCmd[Dialog::Apply].click();
    d.btnCmd[Dialog::Close].click();
  });
  EXPECT_EQ(names(TABLE_INPUTSET6350), (std::vector<std::string>{"PANEL6350", "P2"}));
  auto copy = doc_->Table(TABLE_INPUTSET, Value(std::string("C2")));
  ASSERT_TRUE(copy);
  EXPECT_EQ(CLong(copy->GetValue(INPUTSET_TPROP_CPSETTYPE)), CPINPSETTYPE_6100);
  EXPECT_EQ(copy->GetValue(INPUTSET_TPROP_CATEGORYSET).Table(), doc_->DefaultInputCategorySet(CPINPSETTYPE_6100));
  EXPECT_EQ(copy->Count(), 3);
}

TEST_F(SelectCPSetTest, ACopyWhoseCPTypeContradictsItsSourcesTableCopiesNothing) {
  // A general input set whose CP type property says 6350, a type with a table of its own.
  auto odd = orin::model::fixtures::AddPanelSet(*doc_, TABLE_INPUTSET, "ODD", CPINPSETTYPE_6350);
  ASSERT_EQ(CLong(odd->GetValue(INPUTSET_TPROP_CPSETTYPE)), CPINPSETTYPE_6350);
  run([&](Dialog& d) {
    d.rbSetType[Input].click();
    choose(d.List, "ODD");
    d.btnCmd[Dialog::Copy].click();
    EXPECT_EQ(cpTypes(d), (std::vector<int64_t>{CPINPSETTYPE_6350}));
    d.txtName.typeText("odd2");
    ui_.expectMessageBox("BAD, BAD, BAD!!", Answer::Ok);
    d.btnCmd[Dialog::Apply].click();
    EXPECT_EQ(d.Mode(), DIALOGMODE_SELECT);
    d.btnCmd[Dialog::Close].click();
  });
  EXPECT_EQ(traceCount("eTableType=40 eTableType2=42"), 1);
  EXPECT_EQ(names(TABLE_INPUTSET).size(), 3u);
  EXPECT_EQ(names(TABLE_INPUTSET6350).size(), 1u);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SelectCPSetTest, AChangeOfKindInCopyModeReturnsToSelectFirst) {
  run([&](Dialog& d) {
    d.rbSetType[Input].click();
    choose(d.List, "PANEL6350");
    d.btnCmd[Dialog::Copy].click();
    d.rbSetType[Level].click();
    EXPECT_EQ(d.Mode(), DIALOGMODE_SELECT);
    EXPECT_TRUE(d.List.Enabled());
    EXPECT_GT(d.cboCPType.ListCount(), 0);
    d.rbSetType[Input].click();
    EXPECT_EQ(d.SelectedEntry(), "PANEL6350");
    EXPECT_EQ(cpTypes(d).size(), static_cast<size_t>(doc_->EnumerationMap(ENUM_INPSET_CPTYPES)->Count()));
    d.btnCmd[Dialog::Close].click();
  });
}

TEST_F(SelectCPSetTest, DeletingSelectsTheEntryNowInItsPlace) {
  orin::model::fixtures::AddPanelSet(*doc_, TABLE_SEQUENCESET, "SEQ2", CPSEQSETTYPE_7100);
  orin::model::fixtures::AddPanelSet(*doc_, TABLE_SEQUENCESET, "SEQ3", CPSEQSETTYPE_7100);
  run([&](Dialog& d) {
    d.rbSetType[Sequence].click();
    choose(d.List, "SEQUENCES");
    ui_.expectMessageBox("Delete Control Panel Set \"SEQUENCES\" ?\r\n(Note: This set is not currently in use.)",
                         Answer::Yes);
    d.btnCmd[Dialog::Delete].click();
    EXPECT_EQ(entries(d.List), (std::vector<std::string>{"SEQ2", "SEQ3"}));
    EXPECT_EQ(d.SelectedEntry(), "SEQ3");
    EXPECT_EQ(d.Mode(), DIALOGMODE_SELECT);

    // The only set of its kind: New mode with an empty form.
    d.rbSetType[Override].click();
    ui_.expectMessageBox("Delete Control Panel Set \"OVERRIDES\"", Answer::Yes);
    d.List.pressKey(keys::Delete);
    EXPECT_EQ(d.List.ListCount(), 0);
    EXPECT_EQ(d.Mode(), DIALOGMODE_NEW);
    EXPECT_EQ(d.txtName.Text(), "");

    // In use (an output set names it): the message, nothing deleted.
    d.rbSetType[Level].click();
    ui_.expectMessageBox("Cannot delete \"LEVELS\" because it is currently in use.", Answer::Ok);
    d.btnCmd[Dialog::Delete].click();
    EXPECT_EQ(entries(d.List), (std::vector<std::string>{"LEVELS"}));

    // Nothing selected (New mode, the list reached by keyboard): nothing happens at all.
    d.List.SetEnabled(true);
    d.btnCmd[Dialog::New].click();
    d.List.pressKey(keys::Delete);
    EXPECT_EQ(entries(d.List), (std::vector<std::string>{"LEVELS"}));
    d.btnCmd[Dialog::Close].click();
  });
  EXPECT_EQ(names(TABLE_SEQUENCESET), (std::vector<std::string>{"SEQ2", "SEQ3"}));
  EXPECT_EQ(names(TABLE_OVERRIDESET), std::vector<std::string>{});
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SelectCPSetTest, ACategoryChangeMovesEveryRowInOneBracket) {
  auto view = open(TABLE_INPUTSET, "MCR7100");
  ASSERT_TRUE(view);
  int brackets = 0, changed = 0, rebuilt = 0;
  ScopedConnection c1 = doc_->Events().OnEndChanges.Connect([&] { ++brackets; });
  ScopedConnection c2 = doc_->Events().OnRowChanged.Connect([&](const RowPtr&, EventSources) { ++changed; });
  view->events.DoCreateFields.connect([&](const auto&, const auto&, const auto&) { ++rebuilt; });
  const auto before = categoriesOf("MCR7100");
  EXPECT_EQ(before, (std::vector<std::string>{"CAMERAS", "GRAPHICS", "TAPES"}));
  run([&](Dialog& d) {
    d.rbSetType[Input].click();
    choose(d.List, "MCR7100");
    // Cancel to the question: nothing written, the box back on the set's own category set.
    chooseBox(d.cboCategorySet, "IN6100");
    EXPECT_TRUE(d.btnCmd[Dialog::Apply].Enabled());
    ui_.expectMessageBox("Proceed with change?", Answer::Cancel);
    d.btnCmd[Dialog::Apply].click();
    EXPECT_EQ(d.cboCategorySet.Text(), "IN7100");
    // The set's own category set again: no row changes and no view is rebuilt.
    chooseBox(d.cboCategorySet, "OUT7100");
    chooseBox(d.cboCategorySet, "IN7100");
    ui_.expectMessageBox("Proceed with change?", Answer::Ok);
    d.btnCmd[Dialog::Apply].click();
    EXPECT_EQ(changed + rebuilt + brackets, 0);
    // Three categories to two: the third position has none in the new set.
    chooseBox(d.cboCategorySet, "IN6100");
    ui_.expectMessageBox("Proceed with change?", Answer::Ok);
    d.btnCmd[Dialog::Apply].click();
    EXPECT_EQ(d.cboCategorySet.Text(), "IN6100");
    d.btnCmd[Dialog::Close].click();
  });
  EXPECT_EQ(categoriesOf("MCR7100"), (std::vector<std::string>{"CAM", "-", "VTR"}));
  EXPECT_EQ(categorySetOf("MCR7100"), doc_->Table(TABLE_CATEGORYSET, Value(std::string("IN6100"))));
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(brackets, 1) << "one revalidation of the open view";
  EXPECT_EQ(rebuilt, 1) << "the open view is re-initialised once";
  EXPECT_EQ(shown(*view, 1, 1), "CAM");
  EXPECT_EQ(ui_.verify(), "");
}

// A change the dialog makes asks the view holding edits not yet applied first.
TEST_F(SelectCPSetTest, PendingEditsOfAnOpenViewAreAskedForBeforeTheDialogWrites) {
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
    load("panel-sets");
    auto view = open(TABLE_INPUTSET, "STUDIO6100");
    ASSERT_TRUE(view);
    edit(*view, 3, 4, "TAPE");
    ASSERT_TRUE(view->IsTableDirty());
    run([&](Dialog& d) {
      d.rbSetType[Input].click();
      choose(d.List, "STUDIO6100");
      if (c.remove) {
        ui_.expectMessageBox("Delete Control Panel Set", Answer::Yes);
      } else {
        chooseBox(d.cboCategorySet, "IN7100");
        ui_.expectMessageBox("Proceed with change?", Answer::Ok);
      }
      ui_.expectForm("frmChangesPending", [&](platform::ui::ModalForm& f) {
        auto& pending = dynamic_cast<frmChangesPending&>(f);
        EXPECT_EQ(pending.lblTableName[1].Caption(), "\r\n\"Control Panel Sets\"\r\n\r\n(attempting changes)");
        pending.btnChoice[c.choice].click();
      });
      d.btnCmd[c.remove ? Dialog::Delete : Dialog::Apply].click();
      EXPECT_EQ(d.SelectedEntry(), c.written && c.remove ? "PANEL6350" : "STUDIO6100");
      if (!c.remove) {
        EXPECT_EQ(d.cboCategorySet.Text(), "IN7100") << "the form stays as it was";
      }
      d.btnCmd[Dialog::Close].click();
    });
    EXPECT_EQ(doc_->FlagHolder() == nullptr || doc_->FlagHolder() == view, true) << "the dialog gave the flag back";
    const auto set = doc_->Table(TABLE_INPUTSET, Value(std::string("STUDIO6100")));
    if (c.remove) {
      EXPECT_EQ(set == nullptr, c.written);
    } else {
      EXPECT_EQ(categorySetOf("STUDIO6100") == doc_->Table(TABLE_CATEGORYSET, Value(std::string("IN7100"))), c.written);
      // Applied first, then moved: the edited mnemonic is in the table.
      EXPECT_EQ(set->Rows()[2]->GetValue(INPUTSET_PROP_NAME).Text() == "TAPE", c.written);
      EXPECT_EQ(view->IsTableDirty(), !c.written) << "Cancel keeps the edits";
      if (!c.written) {
        EXPECT_EQ(shown(*view, 3, 4), "TAPE");
      }
    }
    EXPECT_EQ(ui_.verify(), "");
    main_->CloseAllViews();
    if (view->IsTableDirty())
      ui_.verify();
  }
}

TEST_F(SelectCPSetTest, ANewSetIsWrittenAsTheFormSays) {
  const auto choice = run([&](Dialog& d) {
    // A new category set holds one empty row per category its type allows.
    d.btnCmd[Dialog::New].click();
    chooseCPType(d, CPCATSETTYPE_7100_IN);
    d.txtName.typeText("cats2");
    d.btnCmd[Dialog::Apply].click();
    EXPECT_EQ(d.SelectedEntry(), "CATS2");
    // A new input set of the chosen type and category set.
    d.rbSetType[Input].click();
    d.List.pressKey(keys::Insert);
    EXPECT_EQ(d.Mode(), DIALOGMODE_NEW);
    chooseCPType(d, CPINPSETTYPE_7100);
    chooseBox(d.cboCategorySet, "CATS2");
    d.txtName.typeText("ins2");
    d.btnCmd[Dialog::Apply].click();
    EXPECT_EQ(d.Mode(), DIALOGMODE_SELECT);
    EXPECT_EQ(d.SelectedEntry(), "INS2");
    d.btnCmd[Dialog::Close].click();
  });
  EXPECT_EQ(choice.sName, "") << "Close opens nothing";
  auto cats = doc_->Table(TABLE_CATEGORYSET, Value(std::string("CATS2")));
  ASSERT_TRUE(cats);
  EXPECT_EQ(cats->Count(), Global::GetCategoryLimit(CPCATSETTYPE_7100_IN));
  auto ins = doc_->Table(TABLE_INPUTSET, Value(std::string("INS2")));
  ASSERT_TRUE(ins);
  EXPECT_EQ(CLong(ins->GetValue(INPUTSET_TPROP_CPSETTYPE)), CPINPSETTYPE_7100);
  EXPECT_EQ(ins->GetValue(INPUTSET_TPROP_CATEGORYSET).Table(), cats);
  EXPECT_EQ(doc_->FlagHolder(), nullptr);
}

}  // namespace
}  // namespace orin::editor::testing
