// Runs every file of the corpus folders (or single files) named on the command line through
// the named target of this program once, in name order, as the test suite's replay of the fuzz
// corpora. A folder without a file fails: every target keeps seeds. A harness that crashes or
// aborts on an input ends the replay with that signal.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/program.h"
#include "fuzz/replay.h"

namespace {

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(path)) {
    for (const auto& entry : std::filesystem::directory_iterator(path))
      if (entry.is_regular_file()) files.push_back(entry.path());
  } else if (std::filesystem::is_regular_file(path)) {
    files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = std::filesystem::path(argv[0]).filename().string();
  const auto* const end = fuzz::kReplayTargets + fuzz::kReplayTargetCount;
  std::string usage = "usage: " + program + " TARGET CORPUS-FOLDER|FILE...\nRuns every input once through the fuzz target. Targets:";
  for (const auto* t = fuzz::kReplayTargets; t != end; ++t) usage += std::string(" ") + t->name;
  usage += "\n";
  const cli::Program cli(program, usage);
  if (int code = 0; cli.answerStandardOption(argc, argv, &code))
    return code;
  if (argc < 3)
    return cli.usageError("a target and a corpus are needed");
  const std::string name = argv[1];
  const auto* const target =
      std::find_if(fuzz::kReplayTargets, end, [&](const fuzz::ReplayTarget& t) { return name == t.name; });
  if (target == end) {
    std::fprintf(stderr, "%s: no fuzz target %s here (--help lists them)\n", program.c_str(), name.c_str());
    return 2;
  }
  // A harness's initialisation sees the program and its inputs, as under a fuzzer.
  argv[1] = argv[0];
  ++argv;
  --argc;
  if (target->initialize) target->initialize(&argc, &argv);
  std::size_t ran = 0;
  for (int i = 1; i < argc; ++i) {
    const auto files = InputsOf(argv[i]);
    if (files.empty()) {
      std::fprintf(stderr, "%s: no input in %s\n", program.c_str(), argv[i]);
      return 1;
    }
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      // A copy of exactly the input's size, so a read past its end is a read past the allocation.
      std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
      target->testOneInput(data.empty() ? nullptr : data.data(), data.size());
      ++ran;
    }
  }
  std::printf("%s %s: %zu inputs replayed\n", program.c_str(), name.c_str(), ran);
  return 0;
}
