#pragma once

#include "Orin/ClassicSet/table/Status.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orin::classic {

// Loads a set folder, saves it into a fresh folder, loads and saves that again, and compares
// every saved file with the original byte for byte (the set folder and its common password
// table). The original is not touched.
struct RoundTripResult {
    Status status;                         // failure of a load or save
    std::vector<std::string> differences;  // empty when both saves equal the original
};

RoundTripResult roundTrip(const std::filesystem::path& setFolder, const std::filesystem::path& scratch);

}  // namespace orin::classic
