#pragma once

// The level selection dialog: lists every level of the configuration (the rows
// of the switcher description table, as "LEVEL (SWITCHER)") with those whose
// character in the cell's text is "Y" selected, and hands back one "Y" or "N"
// per level on OK, an empty text (no change) on Cancel or the close box. A
// character-toggle column keeps one in its column's data slot. UI thread only.

#include <cstdint>
#include <string>

#include "Orin/Application/fields/ColumnEditorDialog.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Line.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/MouseArea.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class frmListSelect : public platform::ui::Form, public ColumnEditorDialog {
 public:
  frmListSelect();
  ~frmListSelect() override;

  // ColumnEditorDialog.
  std::string CurrentText() override { return m_sCurrentText; }
  void SetCurrentText(const std::string& sCurrentText) override { m_sCurrentText = sCurrentText; }
  void ShowModal() override;
  std::string Tag() override { return m_sTag; }

  // The switcher description table whose rows are listed; the list is filled
  // again at each showing.
  void SetTableToList(const orin::model::TablePtr& oTable) { m_oTableToList = oTable; }
  const orin::model::TablePtr& TableToList() const { return m_oTableToList; }
  const std::string& ToggleString() const { return m_sToggle; }
  int32_t LevelCount() const { return m_nLevelCount; }

  void lstToggleList_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  platform::ui::PictureBox Picture1{*this, "Picture1"};
  platform::ui::Label Label1{*this, "Label1", &Picture1};
  platform::ui::ListBox lstToggleList{*this, "lstToggleList"};
  platform::ui::CommandButton cmdOK{*this, "cmdOK"};
  platform::ui::CommandButton cmdCancel{*this, "cmdCancel"};
  platform::ui::Line Line1{*this, "Line1"};

 private:
  void Form_Load();
  void Form_Activate();
  void LoadList();

  std::string m_sCurrentText;
  orin::model::TablePtr m_oTableToList;
  std::string m_sToggle;
  int32_t m_nLevelCount = 0;
  std::string m_sTag;
};

}  // namespace orin::editor
