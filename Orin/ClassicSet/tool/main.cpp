// classicset: works on configuration set folders.
#include "Orin/ClassicSet/ClassicTrace.h"
#include "Orin/ClassicSet/folder/InstallRoot.h"
#include "Orin/ClassicSet/folder/RoundTrip.h"
#include "Orin/ClassicSet/folder/SetPaths.h"
#include "cli/program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;
using namespace orin::classic;

int main(int argc, char** argv)
{
    const cli::Program program("classicset",
                               "usage: classicset roundtrip SET\n"
                               "Loads the configuration set SET (a set folder, or a set name looked up in the\n"
                               "installation's Config folder), saves it into a scratch folder, loads and saves it\n"
                               "again and lists every difference.\n"
                               "Exit code: 0 no difference, 1 differences or a failure, 2 usage.\n");
    int code = 0;
    if (program.answerStandardOption(argc, argv, &code)) return code;
    if (argc < 2 || std::string(argv[1]) != "roundtrip")
        return argc < 2 ? program.usageError("no command") : program.unknownWord(argv[1]);
    if (argc != 3) return program.usageError("roundtrip needs one SET");
    startTracing();
    std::string arg = argv[2];
    fs::path set = arg;
    if (arg.find('/') == std::string::npos && !fs::exists(set)) set = paths::resolve(configFolder(), arg);

    std::string scratch = (fs::temp_directory_path() / "classicset-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) {
        return program.fail(std::string("temporary folder: ") + std::strerror(errno));
    }
    const RoundTripResult r = roundTrip(set, scratch);
    std::error_code ec;
    fs::remove_all(scratch, ec);

    if (!r.status) {
        return program.fail(set.string() + ": " + r.status.reason);
    }
    for (const auto& d : r.differences) std::cout << d << "\n";
    if (!r.differences.empty()) {
        std::cout << r.differences.size() << " difference(s) after loading and saving " << set.string() << "\n";
        return 1;
    }
    std::cout << "Loaded and saved " << set.string() << " twice: no difference.\n";
    return 0;
}
