#pragma once
// A fuzz target's seed corpus kept as one zip archive beside the target
// (fuzz/<target>/<target>_seed_corpus.zip): flat, one entry a seed, each named by a plain
// file name (libFuzzer names its inputs by their content digest). The replay programs read
// the archive in place; the fuzz_seeds tool unpacks it for a fuzzer run and packs a merged
// corpus back. Every function throws SeedArchiveError on failure.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fuzz::seeds {

class SeedArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Seed {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// A seed's name: letters, digits, '.', '_' and '-', not starting with '.', so that it names a
// file directly inside a folder and nothing else.
bool isSeedName(const std::string& name);

// The seeds of an archive, in name order. An archive that cannot be read, an entry that is
// not a plain file under a seed name, or two entries of one name is an error.
std::vector<Seed> readArchive(const std::filesystem::path& archive);

// The seeds of a folder's regular files, in name order (a file whose name is no seed name is
// an error; sub-folders and links are skipped).
std::vector<Seed> readFolder(const std::filesystem::path& folder);

// Makes `archive` hold exactly `seeds`, written whole or not at all. The archive's bytes
// depend on the seeds alone (entries in name order, one fixed time stamp), so packing the same
// seeds twice leaves the file unchanged. No seeds, a bad name, or one name given twice with
// different bytes is an error and leaves the archive as it was (one name with the same bytes
// is stored once).
void writeArchive(const std::filesystem::path& archive, std::vector<Seed> seeds);

// Writes the seeds of `archive` as files of `folder`, created when missing; it must hold no
// entry, so nothing it holds is replaced and nothing lands outside it.
void unpackArchive(const std::filesystem::path& archive, const std::filesystem::path& folder);

}  // namespace fuzz::seeds
