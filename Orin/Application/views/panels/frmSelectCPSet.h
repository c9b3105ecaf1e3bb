#pragma once

// "Control Panel Sets": the modal dialog in which the engineer lists the named
// control-panel sets of each kind, creates, copies and deletes them, gives an
// input or output set another category set, and chooses the set whose view the
// caller opens. Made anew for each run: Initialize, show it modally, read
// Selected and TableType after it has closed.
//
// Every change it writes (a new set, a copy, a category set change, a deletion)
// first takes the Document's write flag as a writer of its own, so that a view
// holding edits not yet applied is asked first (apply, undo or cancel); when the
// flag is refused nothing is written and the dialog stays as it was. The flag is
// given back after the change. UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Orin/Application/views/SetListDialog.h"
#include "Orin/TableModel/core/document/Document.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Line.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/OptionButton.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class SetNames;
class TableManager;

// Which form values UpdateOMFromForm writes into a table.
enum ApplyFlags : int32_t {
  APPLYFLAG_NAME = 1,
  APPLYFLAG_CPTYPE = 2,
  APPLYFLAG_CATEGORYSET = 4,
  APPLYFLAG_ALL = 15,
};

// One kind of control-panel set as the dialog shows it.
struct SetTypeInfo {
  std::string sKindName;
  std::string sLastSet;                   // the set last selected in this kind during this run
  std::array<int32_t, 5> aeTableTypes{};  // -1 after the last
  int32_t eCPTypeMap = 0;
  bool bUsesCategorySet = false;
};

class frmSelectCPSet : public SetListDialog<frmSelectCPSet> {
 public:
  static constexpr int kKinds = 6;
  // The buttons of btnCmd, by index.
  enum Button { Close = 0, OpenTable = 1, Delete = 2, Copy = 3, New = 4, Apply = 5, Cancel = 6 };

  frmSelectCPSet();
  ~frmSelectCPSet() override;

  // Keeps the document, the set-name registry (every kind's names) and the table
  // manager whose open views a category set change re-initialises.
  void Initialize(const std::shared_ptr<orin::model::Document>& oDocument, SetNames& oSetNames,
                  TableManager* oTableManager);
  // Once a set is chosen, its table type; before, the type the form stands for.
  int32_t TableType();

  void SetMode(DialogMode m);
  const SetTypeInfo& Kind(int i) const { return m_aSetTypes[static_cast<size_t>(i)]; }
  bool IsCategorySetComboVisible() const { return cboCategorySet.Visible(); }

  // Events of the controls, public for the tests' and the renderer's sake.
  void rbSetType_Click(int Index);
  void List_Click();

  // From top to bottom, in tab order.
  platform::ui::Frame fraSetType{*this, "fraSetType"};
  std::array<platform::ui::OptionButton, kKinds> rbSetType{{{*this, "rbSetType(0)", &fraSetType},
                                                            {*this, "rbSetType(1)", &fraSetType},
                                                            {*this, "rbSetType(2)", &fraSetType},
                                                            {*this, "rbSetType(3)", &fraSetType},
                                                            {*this, "rbSetType(4)", &fraSetType},
                                                            {*this, "rbSetType(5)", &fraSetType}}};
  platform::ui::Label lblSetType{*this, "lblSetType"};
  platform::ui::ListBox List{*this, "List"};
  std::array<platform::ui::CommandButton, 7> btnCmd{{{*this, "btnCmd(0)"},
                                                     {*this, "btnCmd(1)"},
                                                     {*this, "btnCmd(2)"},
                                                     {*this, "btnCmd(3)"},
                                                     {*this, "btnCmd(4)"},
                                                     {*this, "btnCmd(5)"},
                                                     {*this, "btnCmd(6)"}}};
  platform::ui::Line linTop{*this, "linTop"};
  platform::ui::Label lblHeading{*this, "lblHeading"};
  platform::ui::Line linBottom{*this, "linBottom"};
  platform::ui::Label lblName{*this, "lblName"};
  platform::ui::TextBox txtName{*this, "txtName"};
  platform::ui::Label lblCPType{*this, "lblCPType"};
  platform::ui::ComboBox cboCPType{*this, "cboCPType"};
  platform::ui::Label lblCategorySet{*this, "lblCategorySet"};
  platform::ui::ComboBox cboCategorySet{*this, "cboCategorySet"};

 private:
  friend class SetListDialog<frmSelectCPSet>;

  const std::string& KindName(int i) const { return Kind(i).sKindName; }
  bool CanDeleteSelected() const { return true; }
  std::string DeleteInUseText(const std::string& sEntry) const;
  std::string DeleteQuestion(const std::string& sName) const;
  std::string DeleteTitle() const { return "Delete Control Panel Set"; }
  std::string SetNoun() const { return "CP Set"; }
  void Form_Load();
  void PopulateList();
  void UpdateFormFromOM();
  void SelectCPType(int32_t nCPType);
  void SelectCategorySet(const orin::model::TablePtr& oCatAssociated, bool bShowCategorySets);
  // The category set box and its label, shown or hidden together.
  void SetIsCategorySetComboVisible(bool bShow);
  void PopulateCPTypeCombo(bool bPreserveSelection = false);
  void PopulateCategorySetCombo();
  void OnPropertiesChanged();
  void UpdateHeading();

  bool ApplyNewSet();
  bool ApplyCopy();
  bool ApplyCategorySetChange();
  orin::model::TablePtr CatSetFromForm(int32_t nCPType);
  void UpdateOMFromForm(const orin::model::TablePtr& oTable, int32_t nFlags);

  int32_t TableTypeFromCPType(int32_t nCPType) const;
  bool IsCPTypeItsOwnTable() const;
  int32_t SelectedCPType() const;

  std::array<SetTypeInfo, kKinds> m_aSetTypes;
  bool m_bCPTypesRestricted = false;
};

// Registers the dialog as the main window's "Control Panel Sets..." for the
// life of the process; again does nothing.
void RegisterControlPanelSetsDialog();

}  // namespace orin::editor
