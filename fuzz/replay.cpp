// Runs inputs through the named target of this program once each, as the test suite's replay
// of the fuzz corpora. An input argument is a seed archive (a .zip, read in place), a folder
// (its files in name order) or a single file; `--seeds FOLDER` stands for a target's folder:
// its seed archive FOLDER/<target>_seed_corpus.zip and the loose seeds of FOLDER/corpus/, each
// where it exists. An argument that gives no input fails: every target keeps seeds. A harness
// that crashes or aborts on an input ends the replay with that signal.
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
#include "fuzz/seeds/SeedArchive.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> filesOf(const fs::path& path) {
  std::vector<fs::path> files;
  if (fs::is_directory(path)) {
    for (const auto& entry : fs::directory_iterator(path))
      if (entry.is_regular_file())
        files.push_back(entry.path());
  } else if (fs::is_regular_file(path)) {
    files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The inputs one argument names, appended to `inputs`; false when it names none.
bool collect(const fs::path& path, std::vector<std::vector<std::uint8_t>>* inputs) {
  const std::size_t before = inputs->size();
  if (path.extension() == ".zip" && fs::is_regular_file(path)) {
    for (auto& seed : fuzz::seeds::readArchive(path)) inputs->push_back(std::move(seed.bytes));
  } else {
    for (const auto& file : filesOf(path)) inputs->push_back(readFile(file));
  }
  return inputs->size() > before;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = fs::path(argv[0]).filename().string();
  const auto* const end = fuzz::kReplayTargets + fuzz::kReplayTargetCount;
  std::string usage = "usage: " + program +
                      " TARGET (ARCHIVE.zip|FOLDER|FILE|--seeds TARGET-FOLDER)...\n"
                      "Runs every input once through the fuzz target. Targets:";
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
  std::vector<std::vector<std::uint8_t>> inputs;
  try {
    for (int i = 2; i < argc; ++i) {
      const std::string argument = argv[i];
      bool found = false;
      if (argument == "--seeds") {
        if (i + 1 >= argc)
          return cli.usageError("--seeds wants a target's folder");
        const fs::path folder = argv[++i];
        const bool archived = collect(folder / (name + "_seed_corpus.zip"), &inputs);
        const bool loose = collect(folder / "corpus", &inputs);
        found = archived || loose;
      } else {
        found = collect(argument, &inputs);
      }
      if (!found) {
        std::fprintf(stderr, "%s: no input in %s\n", program.c_str(), argv[i]);
        return 1;
      }
    }
  } catch (const fuzz::seeds::SeedArchiveError& e) {
    return cli.fail(e.what());
  }
  // A harness's initialisation sees the program and its inputs, as under a fuzzer.
  argv[1] = argv[0];
  ++argv;
  --argc;
  if (target->initialize)
    target->initialize(&argc, &argv);
  for (const auto& input : inputs) {
    // A copy of exactly the input's size, so a read past its end is a read past the allocation.
    std::vector<std::uint8_t> data(input);
    target->testOneInput(data.empty() ? nullptr : data.data(), data.size());
  }
  std::printf("%s %s: %zu inputs replayed\n", program.c_str(), name.c_str(), inputs.size());
  return 0;
}
