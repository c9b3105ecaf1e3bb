// One table of a set read by the status page sections that use it. The set is the small test
// set TINY of the generator (switchers, paths, delegation groups, devices, network) with its
// common set, copied once; an input's first byte picks one of the tables below and the rest is
// that table's file. The sections that read the table then run as a page generation runs them
// (display_set drives whole generations over whole set folders). A run must end, its failures
// told as events, never a crash; the sections only read: the table and the folders are left
// as they were, and the table is put back after each input.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "Orin/SetPages/generation/Generation.h"
#include "Orin/SetPages/generation/GenerationState.h"
#include "Orin/SetPages/generation/StatusSections.h"
#include "fuzz/fuzzCheck.h"

namespace {

namespace fs = std::filesystem;
using namespace suite::display;

struct PageFile {
  const char* file;  // below the set folder
  void (*sections[2])(Generation&);
};

constexpr std::array<PageFile, 10> kTables{{
    {"sw_descr", {sections::writeOutputStatus, sections::writeInputStatus}},
    {"SW.out", {sections::writeOutputStatus}},
    {"BIG.out", {sections::writeOutputStatus}},
    {"SW.inp", {sections::writeInputStatus}},
    {"pathdata", {sections::writePathFinding}},
    {"dele_grp", {sections::writeMachineStatus}},
    {"dev_spec", {sections::writeMachineStatus}},
    {"../common/dev_type", {sections::writeMachineStatus}},
    {"networkd", {sections::writeSystemStatus}},
    {"BIG.inp", {sections::writeInputStatus}},  // no such table in the set: the input adds it
}};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> Names(const fs::path& root) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    names.insert(it->path().lexically_relative(root).string());
  return names;
}

// What the input's table held before, put back once the sections ran.
struct Kept {
  bool exists;
  std::string bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  static const fs::path root = fuzz::ProcessFolder() / "root";
  static const std::set<std::string> names = [] {
    const fs::path golden = fs::path(CORVANE_SOURCE_ROOT) / "Orin/SetPages/generation/test/golden/Config";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root);
    fs::copy(golden, root / "Config", fs::copy_options::recursive, ec);
    fuzz::Require(!ec, "the test set is copied");
    return Names(root);
  }();
  const fs::path set = root / "Config" / "TINY";
  const PageFile& table = kTables[data[0] % kTables.size()];
  const fs::path file = (set / table.file).lexically_normal();
  std::error_code ec;
  const Kept kept{fs::exists(file, ec), Read(file)};
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  OrinRuzAdaEvents events;
  GenerationState::instance().startRun(root.string());
  Generation run(events, root.string(), "TINY");
  for (auto* section : table.sections) {
    if (section)
      section(run);
  }
  GenerationState::instance().stop();

  fuzz::Require(Read(file) == bytes, "the sections leave the table as it was");
  auto now = Names(root);
  if (!kept.exists)
    now.erase(file.lexically_relative(root).string());
  fuzz::Require(now == names, "the sections write no file");
  if (kept.exists)
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(kept.bytes.data(), static_cast<std::streamsize>(kept.bytes.size()));
  else
    fs::remove(file, ec);
  return 0;
}
