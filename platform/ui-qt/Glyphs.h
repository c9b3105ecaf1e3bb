#pragma once

#include <QIcon>
#include <string>

namespace platform::ui::qt {

// The small picture of an image key: a coloured disc with the key's first letter.
QIcon glyph(const std::string& key);

}  // namespace platform::ui::qt
