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

enum DialogMode : int32_t {
  DIALOGMODE_SELECT = 1,  // browse the sets; change an input or output set's category set
  DIALOGMODE_COPY = 2,    // name and shape a copy of the selected set
  DIALOGMODE_NEW = 3,     // name and shape a new set
};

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

class frmSelectCPSet : public platform::ui::Form {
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
  // The set chosen to be opened; empty when none was.
  const std::string& Selected() const { return m_sSelected; }
  // Once a set is chosen, its table type; before, the type the form stands for.
  int32_t TableType();

  DialogMode Mode() const { return m_eMode; }
  void SetMode(DialogMode m);
  const SetTypeInfo& Kind(int i) const { return m_aSetTypes[static_cast<size_t>(i)]; }
  int ShownKind() const { return m_nSetType; }
  // The control the focus was last given to ("List" or "txtName"), as far as a headless form has one.
  const std::string& Focused() const { return m_sFocus; }
  bool IsCategorySetComboVisible() const { return cboCategorySet.Visible(); }
  // The name of the selected list entry; empty with none selected.
  std::string SelectedEntry() const;

  // Events of the controls, public for the tests' and the renderer's sake.
  void rbSetType_Click(int Index);
  void List_Click();
  void List_DblClick();
  void List_KeyDown(int& KeyCode, int Shift);
  void txtName_KeyPress(int& KeyAscii);
  void Form_KeyDown(int& KeyCode, int Shift);
  void btnCmd_Click(int Index);
  void btnCmd_MouseMove(int Index);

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
  class Writer;
  struct WriteFlag;

  void Form_Load();
  void PopulateList();
  void SelectSet(const std::string& sName);
  void UpdateFormFromOM();
  void SelectCPType(int32_t nCPType);
  void SelectCategorySet(const orin::model::TablePtr& oCatAssociated, bool bShowCategorySets);
  // The category set box and its label, shown or hidden together.
  void SetIsCategorySetComboVisible(bool bShow);
  void PopulateCPTypeCombo(bool bPreserveSelection = false);
  void PopulateCategorySetCombo();
  void OnPropertiesChanged();
  void UpdateHeading();
  void ResetTooltips();
  void Cancel_Click();
  void Apply_Click();
  void OpenSelected();

  bool ApplyNewSet();
  bool ApplyCopy();
  bool ApplyCategorySetChange();
  orin::model::TablePtr CatSetFromForm(int32_t nCPType);
  void UpdateOMFromForm(const orin::model::TablePtr& oTable, int32_t nFlags);
  void ReInitialize(const orin::model::TablePtr& oTable);
  void DeleteSet();

  int32_t TableTypeFromCPType(int32_t nCPType) const;
  bool IsCPTypeItsOwnTable() const;
  int32_t SelectedCPType() const;
  // Takes the write flag for one change; false (nothing to be written) when it is refused.
  bool TakeWriteFlag();
  void GiveBackWriteFlag();

  std::shared_ptr<orin::model::Document> m_oDocument;
  SetNames* m_oSetNames = nullptr;
  TableManager* m_oTableManager = nullptr;
  std::shared_ptr<Writer> m_oWriter;
  std::array<SetTypeInfo, kKinds> m_aSetTypes;
  int m_nSetType = 0;
  DialogMode m_eMode = DIALOGMODE_SELECT;
  std::string m_sSetName;
  std::string m_sSelected;
  int32_t m_eTableType = -1;
  bool m_bRepopulateList = false;
  bool m_bUpdatingForm = false;
  bool m_bResetTooltips = false;
  bool m_bCPTypesRestricted = false;
  std::string m_sFocus;
};

// Registers the dialog as the main window's "Control Panel Sets..." for the
// life of the process; again does nothing.
void RegisterControlPanelSetsDialog();

}  // namespace orin::editor
