#pragma once

// The wrap-around of the editor's chooser lists: Up on the first entry moves to
// the last one, Down on the last entry to the first one.

#include "platform/ui/Keys.h"
#include "platform/ui/controls/ListBox.h"

namespace orin::editor {

// True (and the key consumed, KeyCode 0) when the key wrapped the selection around.
inline bool WrapListKey(platform::ui::ListBox& list, int& KeyCode) {
  const int last = list.ListCount() - 1;
  if (last < 0)
    return false;
  if (KeyCode == platform::ui::keys::Up && list.ListIndex() == 0) {
    list.SetListIndex(last);
  } else if (KeyCode == platform::ui::keys::Down && list.ListIndex() == last) {
    list.SetListIndex(0);
  } else {
    return false;
  }
  KeyCode = 0;
  return true;
}

}  // namespace orin::editor
