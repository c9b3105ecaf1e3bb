#include "platform/ui-qt/KeyMap.h"

#include "platform/ui/Keys.h"

namespace platform::ui::qt {

namespace {

struct Pair {
  int qt;
  int model;
};

constexpr Pair kKeys[] = {
    {Qt::Key_Backspace, keys::Back}, {Qt::Key_Tab, keys::Tab},       {Qt::Key_Backtab, keys::Tab},
    {Qt::Key_Return, keys::Return},  {Qt::Key_Enter, keys::Return},  {Qt::Key_Escape, keys::Escape},
    {Qt::Key_Space, keys::Space},    {Qt::Key_PageUp, keys::PageUp}, {Qt::Key_PageDown, keys::PageDown},
    {Qt::Key_End, keys::End},        {Qt::Key_Home, keys::Home},     {Qt::Key_Left, keys::Left},
    {Qt::Key_Up, keys::Up},          {Qt::Key_Right, keys::Right},   {Qt::Key_Down, keys::Down},
    {Qt::Key_Insert, keys::Insert},  {Qt::Key_Delete, keys::Delete},
};

}  // namespace

int modelKey(int qtKey) {
  for (const Pair& p : kKeys)
    if (p.qt == qtKey)
      return p.model;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
    return keys::F1 + (qtKey - Qt::Key_F1);
  // Letters and digits: the same codes in both.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return qtKey;
  return 0;
}

int modelShift(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? shift::Shift : 0) | (modifiers & Qt::ControlModifier ? shift::Ctrl : 0) |
         (modifiers & Qt::AltModifier ? shift::Alt : 0);
}

int modelButton(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? buttons::Left : 0) | (b & Qt::RightButton ? buttons::Right : 0) |
         (b & Qt::MiddleButton ? buttons::Middle : 0);
}

}  // namespace platform::ui::qt
