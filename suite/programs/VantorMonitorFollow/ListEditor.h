#pragma once
// The closing of an editor that changes an in-memory list in place: OK saves the whole list
// (a failure shows the "ERROR" box and the editor stays open with its edits); any other close
// asks "All your changes will be lost.  Are you sure?" and on Yes reads the list back.
// UI thread only.

#include <functional>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/forms/Form.h"

namespace monitor_follow {

void ConnectListEditorButtons(platform::ui::Form& form, platform::ui::CommandButton& ok,
                              platform::ui::CommandButton& cancel, std::function<void()> save,
                              std::function<void()> reload);

}  // namespace monitor_follow
