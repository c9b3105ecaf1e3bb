// classicset_sample <folder>: writes the sample facility's set folder STUDIO and the common
// password table into <folder> (examples/sets in the source tree).
#include "Orin/ClassicSet/sample/SampleFacility.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: classicset_sample <folder>\n";
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    orin::classic::LegacyConfiguration config;
    orin::classic::fillSampleFacility(config);
    const auto st = config.save(std::filesystem::path(argv[1]) / orin::classic::kSampleSetName);
    if (!st) {
        std::cerr << "classicset_sample: " << st.reason << "\n";
        return 1;
    }
    return 0;
}
