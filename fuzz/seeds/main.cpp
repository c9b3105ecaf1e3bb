// fuzz_seeds: a fuzz target's seed archive (fuzz/<target>/<target>_seed_corpus.zip) as the
// fuzz script handles it: unpacked into a folder a fuzzer runs over, and packed again from the
// folders of a minimised corpus.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/program.h"
#include "fuzz/seeds/SeedArchive.h"

namespace {

constexpr const char* kUsage =
    "usage: fuzz_seeds unpack ARCHIVE FOLDER | pack ARCHIVE FOLDER... | list ARCHIVE\n"
    "A fuzz target's seed archive: one zip entry a seed, each under a plain file name.\n"
    "  unpack ARCHIVE FOLDER    writes every seed as a file of FOLDER (created when missing;\n"
    "                           it must be empty)\n"
    "  pack ARCHIVE FOLDER...   makes ARCHIVE hold exactly the regular files of the folders,\n"
    "                           written whole or not at all; the same seeds give the same bytes\n"
    "  list ARCHIVE             the seeds' names and sizes, one a line\n"
    "Exit code: 0 success, 1 a failure, 2 usage.\n";

}  // namespace

int main(int argc, char** argv) {
  const cli::Program program("fuzz_seeds", kUsage);
  if (int code = 0; program.answerStandardOption(argc, argv, &code))
    return code;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty())
    return program.usageError("no command given");
  const std::string& command = args[0];
  try {
    if (command == "unpack") {
      if (args.size() != 3)
        return program.usageError("unpack wants an archive and a folder");
      fuzz::seeds::unpackArchive(args[1], args[2]);
      return cli::kSuccess;
    }
    if (command == "pack") {
      if (args.size() < 3)
        return program.usageError("pack wants an archive and at least one folder");
      std::vector<fuzz::seeds::Seed> seeds;
      for (std::size_t i = 2; i < args.size(); ++i)
        for (auto& seed : fuzz::seeds::readFolder(args[i])) seeds.push_back(std::move(seed));
      fuzz::seeds::writeArchive(args[1], std::move(seeds));
      return cli::kSuccess;
    }
    if (command == "list") {
      if (args.size() != 2)
        return program.usageError("list wants an archive");
      for (const auto& seed : fuzz::seeds::readArchive(args[1]))
        std::printf("%s %zu\n", seed.name.c_str(), seed.bytes.size());
      return cli::kSuccess;
    }
  } catch (const fuzz::seeds::SeedArchiveError& e) {
    return program.fail(e.what());
  }
  return program.usageError("unknown command \"" + command + "\"");
}
