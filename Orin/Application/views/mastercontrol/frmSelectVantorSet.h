#pragma once

// "Vantor Sets": the modal dialog in which the engineer lists the named
// master-control sets of seven kinds, creates, copies and deletes them, gives an
// input or quick-pick set another category set, and chooses the set whose view
// the caller opens. Made anew for each run: Initialize, show it modally, read
// Selected and TableType after it has closed. While the object lives, every
// transition-type set added to the Document gets its row in the transition-type
// order table.
//
// Every change it writes first takes the Document's write flag as a writer of
// its own, so that a view holding edits not yet applied is asked first; when the
// flag is refused nothing is written. A fill/key set is made and removed with
// its input set only: neither the Delete button nor the Delete key acts on one.
// UI thread only.

#include <array>
#include <cstdint>
#include <map>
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

namespace vantor {

using ::orin::editor::DialogMode;
using ::orin::editor::DIALOGMODE_COPY;
using ::orin::editor::DIALOGMODE_NEW;
using ::orin::editor::DIALOGMODE_SELECT;

// Which form values UpdateOMFromForm writes into a set.
enum ApplyFlags : int32_t {
  APPLYFLAG_NAME = 1,
  APPLYFLAG_CATEGORYSET = 4,
  APPLYFLAG_LEVELSET = 8,
};

// One kind of master-control set as the dialog shows it.
struct SetTypeInfo {
  std::string sName;
  std::string sLastSelected;  // the set selected when the user last left this kind
  int32_t eTableType = 0;
  bool bHasCategorySet = false;
  bool bHasLevelSet = false;
};

}  // namespace vantor

class frmSelectVantorSet : public SetListDialog<frmSelectVantorSet> {
 public:
  static constexpr int kKinds = 7;
  enum Kind { Input = 0, Output = 1, Level = 2, FillKey = 3, MachineControl = 4, QuickPick = 5, TransitionType = 6 };
  // The buttons of btnCmd, by index.
  enum Button { Close = 0, OpenTable = 1, Delete = 2, Copy = 3, New = 4, Apply = 5, Cancel = 6 };
  // More than this many transition-type sets refuse another.
  static constexpr size_t kMostTransitionSets = 98;

  frmSelectVantorSet();
  ~frmSelectVantorSet() override;

  // Keeps the document (and follows its added tables), the set-name registry
  // and the table manager whose open view a category set change re-initialises.
  void Initialize(const std::shared_ptr<orin::model::Document>& oDocument, SetNames& oSetNames,
                  TableManager* oTableManager);
  // Once a set is chosen, its table type; before, the kind shown's.
  int32_t TableType() const;
  // Every set name of every kind but FillKey not yet in dNames, with its table type.
  void VantorSetNames(std::map<std::string, int32_t>& dNames);

  void SetMode(vantor::DialogMode m);
  const vantor::SetTypeInfo& Kind(int i) const { return m_aSetTypes[static_cast<size_t>(i)]; }

  // Events of the controls, public for the tests' and the renderer's sake.
  void rbSetType_Click(int Index);
  void List_Click();

  platform::ui::Frame Frame1{*this, "Frame1"};
  std::array<platform::ui::OptionButton, kKinds> rbSetType{{{*this, "rbSetType(0)", &Frame1},
                                                            {*this, "rbSetType(1)", &Frame1},
                                                            {*this, "rbSetType(2)", &Frame1},
                                                            {*this, "rbSetType(3)", &Frame1},
                                                            {*this, "rbSetType(4)", &Frame1},
                                                            {*this, "rbSetType(5)", &Frame1},
                                                            {*this, "rbSetType(6)", &Frame1}}};
  platform::ui::Label lblSetType{*this, "lblSetType"};
  platform::ui::Label lblMode{*this, "lblMode"};
  platform::ui::ListBox List{*this, "List"};
  std::array<platform::ui::CommandButton, 7> btnCmd{{{*this, "btnCmd(0)"},
                                                     {*this, "btnCmd(1)"},
                                                     {*this, "btnCmd(2)"},
                                                     {*this, "btnCmd(3)"},
                                                     {*this, "btnCmd(4)"},
                                                     {*this, "btnCmd(5)"},
                                                     {*this, "btnCmd(6)"}}};
  platform::ui::Line Line2{*this, "Line2"};
  platform::ui::Label lblHeading{*this, "lblHeading"};
  platform::ui::Line Line1{*this, "Line1"};
  platform::ui::Label lblName{*this, "lblName"};
  platform::ui::TextBox txtName{*this, "txtName"};
  platform::ui::Label lblCategorySet{*this, "lblCategorySet"};
  platform::ui::ComboBox cboCategorySet{*this, "cboCategorySet"};
  platform::ui::Label lblLevelSet{*this, "lblLevelSet"};
  platform::ui::ComboBox cboLevelSet{*this, "cboLevelSet"};

 private:
  friend class SetListDialog<frmSelectVantorSet>;

  const std::string& KindName(int i) const { return Kind(i).sName; }
  // The Delete key follows the Delete button: a fill/key set goes with its input set only.
  bool CanDeleteSelected() const { return btnCmd[Delete].Enabled(); }
  std::string DeleteInUseText(const std::string& sEntry) const;
  std::string DeleteQuestion(const std::string& sName) const;
  std::string DeleteTitle() const { return "Delete Vantor Set"; }
  std::string SetNoun() const { return "Vantor Set"; }
  void Form_Load();
  void PopulateList();
  void PopulateCategorySetCombo();
  void PopulateLevelSetCombo();
  void UpdateFormFromOM();
  void SelectCategorySet(const orin::model::TablePtr& oCatAssociated, bool bShowCategorySets);
  void SelectLevelSet(const orin::model::TablePtr& oLevAssociated, bool bShowLevelSets);
  void SetIsCategorySetComboVisible(bool bShow);
  void SetIsLevelSetComboVisible(bool bShow);
  void UpdateCmdBtns();
  void OnPropertiesChanged();
  void UpdateHeading();

  bool ApplyNewSet();
  bool ApplyCopy();
  bool ApplyCategorySetChange();
  orin::model::TablePtr CatSetFromForm(const orin::model::TablePtr& oTable);
  orin::model::TablePtr LevSetFromForm(const orin::model::TablePtr& oTable);
  void UpdateOMFromForm(const orin::model::TablePtr& oTable, int32_t nFlags);
  void m_oDoc_OnTableAdded(const orin::model::TablePtr& oTable, orin::model::EventSources eEventSource);

  orin::model::ScopedConnection m_oTableAdded;
  std::array<vantor::SetTypeInfo, kKinds> m_aSetTypes;
};

// Adds the transition-type set's row to the document's transition-type order
// table, with the smallest entry from 1 that no row holds.
void AddVantorTransitionTypeOrderRow(orin::model::Document& oDocument, const orin::model::TablePtr& oSet);

// Registers the dialog as the main window's "Vantor Sets" for the life of the
// process; again does nothing.
void RegisterVantorSetsDialog();

}  // namespace orin::editor
