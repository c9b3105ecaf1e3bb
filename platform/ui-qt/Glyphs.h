#pragma once

#include <QIcon>
#include <string>

namespace platform::ui::qt {

// The small picture of an image key: a coloured disc with the key's first letter, or with
// `initials` 2 the first letters of its first two words ("InputRemap": "IR"), so that the
// images of a toolbar shown without their texts tell "InputMapping" from "InputRemap".
QIcon glyph(const std::string& key, int initials = 1);

}  // namespace platform::ui::qt
