#pragma once
#include <string>

namespace suite::routervault {

// The build's version as major, minor and revision joined by "." (missing parts 0).
std::string ProgramVersion();

}  // namespace suite::routervault
