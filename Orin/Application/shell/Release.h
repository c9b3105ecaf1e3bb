#pragma once

// The build's release label: the product text of the main window's caption, the
// splash line and the About window.

#include <string>

namespace orin::editor {

// The release label, the text after the first colon of ReleaseVersionText.
std::string ReleaseLabel();
// "Tarnwood_Release_Version:" followed by the release label.
std::string ReleaseVersionText();

}  // namespace orin::editor
