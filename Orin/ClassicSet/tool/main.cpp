// classicset: works on configuration set folders.
//   classicset roundtrip <set folder or set name>
// A set name without a path is looked up in the installation's Config folder.
#include "Orin/ClassicSet/ClassicTrace.h"
#include "Orin/ClassicSet/InstallRoot.h"
#include "Orin/ClassicSet/RoundTrip.h"
#include "Orin/ClassicSet/SetPaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;
using namespace orin::classic;

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) != "roundtrip") {
        std::cerr << "usage: classicset roundtrip <set folder>\n";
        return 2;
    }
    startTracing();
    std::string arg = argv[2];
    fs::path set = arg;
    if (arg.find('/') == std::string::npos && !fs::exists(set)) set = paths::resolve(configFolder(), arg);

    std::string scratch = (fs::temp_directory_path() / "classicset-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) {
        std::perror("classicset: temporary folder");
        return 1;
    }
    const RoundTripResult r = roundTrip(set, scratch);
    std::error_code ec;
    fs::remove_all(scratch, ec);

    if (!r.status) {
        std::cerr << "classicset: " << set.string() << ": " << r.status.reason << "\n";
        return 1;
    }
    for (const auto& d : r.differences) std::cout << d << "\n";
    if (!r.differences.empty()) {
        std::cout << r.differences.size() << " difference(s) after loading and saving " << set.string() << "\n";
        return 1;
    }
    std::cout << "Loaded and saved " << set.string() << " twice: no difference.\n";
    return 0;
}
