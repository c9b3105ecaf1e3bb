#pragma once

// The dialog in which the user picks the switcher whose input or output table
// opens: the names of the document's tables of that kind, in the document's
// order, the first one selected. Made anew for each use: the caller fills it with
// Populate, shows it modally and reads Selected after it has closed. It reads
// nothing but the table names and changes nothing. UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class frmSelectSwitcherIO : public platform::ui::Form {
 public:
  frmSelectSwitcherIO();
  ~frmSelectSwitcherIO() override;

  // Keeps the document and the kind, captions the dialog "Switcher Input" or
  // "Switcher Output" and fills the list. Another kind is asserted
  // ("m_eTableType="), captioned "Switcher " and filled all the same.
  void Populate(const std::shared_ptr<orin::model::Document>& oDocument, int32_t eTableType);
  // The chosen table's name; empty until OK, and after Cancel, Escape or the close box.
  const std::string& Selected() const { return m_sSelected; }

  void List_Click();
  void List_DblClick();
  void List_KeyDown(int& KeyCode, int Shift);
  void Form_KeyDown(int& KeyCode, int Shift);
  void btnOK_Click();
  void btnCancel_Click();

  platform::ui::Label Label2{*this, "Label2"};
  platform::ui::ListBox List{*this, "List"};
  platform::ui::CommandButton btnOk{*this, "btnOk"};
  platform::ui::CommandButton btnCancel{*this, "btnCancel"};

 private:
  void Form_Load();
  void PopulateList();

  std::shared_ptr<orin::model::Document> m_oDocument;
  int32_t m_eTableType = 0;
  std::string m_sKind;
  std::string m_sSelected;
};

}  // namespace orin::editor
