#pragma once

#include <Qt>

namespace platform::ui::qt {

// The one table between Qt's keys and the model's key codes: 0 for a key the
// model has no code for.
int modelKey(int qtKey);
// Qt's modifiers as the model's Shift mask (1 Shift, 2 Ctrl, 4 Alt).
int modelShift(Qt::KeyboardModifiers modifiers);
// Qt's mouse button as the model's (1 left, 2 right, 4 middle).
int modelButton(Qt::MouseButtons buttons);

}  // namespace platform::ui::qt
