#pragma once
// The serial-processor card programs a compiled set carries: the cards' loader ("cf_loadr"),
// their operating system ("cf_seril") and the protocol program of every port, taken from the
// installation's folder Serial/ (kSerialFolder), each a file pair NAME.sfa (the 100-byte
// attribute record) and NAME.bin (the program) as a board's boot disk holds it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/setbuilder/setDescription.h"

namespace orin::setcompiler {

inline constexpr const char* kSerialFolder = "Serial";

// The program `list` of kind `type` ("LOADER", "APP" or "PROTOCOL") in `folder` as a card takes
// it: its attribute record, then its bytes. Empty, with `why` saying so, when a file is missing
// or unreadable, the program is larger than its kind allows, or the record does not give its
// kind, its size and its CRC.
std::vector<std::uint8_t> ReadCardProgram(const std::filesystem::path& folder, const std::string& list,
                                          const std::string& type, std::string& why);

// Adds to `set` (whose serial ports are mapped) the loader, the operating system and each
// program the ports name, read from `root`'s Serial folder; a set without serial ports gets
// none. A program that cannot be taken is named through `message` and left out: the board then
// runs those ports without it.
void AddCardPrograms(rc::setbuilder::SetDescription& set, const std::filesystem::path& root,
                     const std::function<void(const std::string&)>& message);

}  // namespace orin::setcompiler
