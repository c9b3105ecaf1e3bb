#pragma once
// Registers the configuration's shell commands.

namespace rc {

void configCommandsAdd();

}  // namespace rc
