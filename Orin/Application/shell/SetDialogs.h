#pragma once

// The set dialogs behind the table menus' "Control Panel Sets..." and "Vantor
// Sets" items. Each is registered by the part of the editor that builds it; the
// main window runs the registered one modally over itself with the open
// document and opens the set it gives. Until one is registered the command
// opens nothing. UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Orin/TableModel/core/document/Document.h"

namespace platform::ui {
class Form;
}

namespace orin::editor {

// The set a dialog gives: its kind of table and its name (empty: none chosen).
struct SetChoice {
  int32_t eTableType = 0;
  std::string sName;
};

enum class SetDialogKind { ControlPanelSets, VantorSets };

// Runs the dialog modally with `owner` as its owner; answers the user's choice.
using SetDialog =
    std::function<SetChoice(platform::ui::Form& owner, const std::shared_ptr<orin::model::Document>& oDocument)>;

// Registers the dialog of one kind while it lives; the one registered before
// comes back when it ends.
class SetDialogRegistration {
 public:
  SetDialogRegistration(SetDialogKind kind, SetDialog dialog);
  ~SetDialogRegistration();
  SetDialogRegistration(const SetDialogRegistration&) = delete;
  SetDialogRegistration& operator=(const SetDialogRegistration&) = delete;

  // The registered dialog of the kind; empty when none is.
  static const SetDialog& Registered(SetDialogKind kind);

 private:
  SetDialogKind kind_;
  SetDialog previous_;
};

}  // namespace orin::editor
