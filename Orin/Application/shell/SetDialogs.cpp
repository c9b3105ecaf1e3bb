#include "Orin/Application/shell/SetDialogs.h"

#include <utility>

namespace orin::editor {

namespace {
SetDialog& Slot(SetDialogKind kind) {
  static SetDialog controlPanel, vantor;
  return kind == SetDialogKind::ControlPanelSets ? controlPanel : vantor;
}
}  // namespace

SetDialogRegistration::SetDialogRegistration(SetDialogKind kind, SetDialog dialog)
    : kind_(kind), previous_(std::exchange(Slot(kind), std::move(dialog))) {}

SetDialogRegistration::~SetDialogRegistration() {
  Slot(kind_) = std::move(previous_);
}

const SetDialog& SetDialogRegistration::Registered(SetDialogKind kind) {
  return Slot(kind);
}

}  // namespace orin::editor
