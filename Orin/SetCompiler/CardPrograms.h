#pragma once
// The serial-processor card programs a compiled set carries: the cards' loader ("cf_loadr"),
// their operating system ("cf_seril") and the protocol program of every port, taken from the
// installation's folder Serial/ (kSerialFolder), each a file pair NAME.sfa (the 100-byte
// attribute record) and NAME.bin (the program) as a board's boot disk holds it.

#include <filesystem>

#include "Orin/SetCompiler/SetMapping.h"

namespace orin::setcompiler {

inline constexpr const char* kSerialFolder = "Serial";

// Adds to `set` (whose serial ports are mapped) the loader, the operating system and each
// program the ports name, read from `root`'s Serial folder; a set without serial ports gets
// none. A program that is missing, or whose record does not fit its bytes or its kind, is
// named in a message and left out: the board then runs those ports without it.
void AddCardPrograms(rc::setbuilder::SetDescription& set, const std::filesystem::path& root, MappingReport& report);

}  // namespace orin::setcompiler
