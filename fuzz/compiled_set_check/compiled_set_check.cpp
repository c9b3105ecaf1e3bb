// Any bytes as the compiled set of a selection: the check either refuses the set, leaving no
// complete file, or writes a complete file whose header CRC verifies over its contents; then
// each board's list file is written from it. Nothing is ever written outside the active
// folder.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "formats/crc16.h"
#include "fuzz/fuzzCheck.h"
#include "suite/lib/failure/Check.h"
#include "suite/servers/CommandDeckServer/activation/BoardListWriter.h"
#include "suite/servers/CommandDeckServer/activation/CompositeSet.h"

namespace {

namespace fs = std::filesystem;
using namespace suite::commanddeck;

// The entries of the root's folders outside the active folder, which no step may change.
std::size_t EntriesOutsideActive(const fs::path& root) {
  std::size_t count = 0;
  for (const fs::path& folder : {root, root / "Comp", root / "Config", root / "Config" / "common"}) {
    for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().filename() != "active";
  }
  return count;
}

struct Root {
  fs::path root = fuzz::ProcessFolder() / "root";
  fs::path set = root / "Comp" / "SET.cfg";
  fs::path active = root / "active";
  fs::path common = root / "Config" / "common";
  Root() {
    fs::create_directories(root / "Comp");
    fs::create_directories(common);
    std::ofstream(common / "brdlists", std::ios::binary)
        << "networkd    1 RWS\r\nsw_descr    0 RW\r\npassword    0 S\r\n";
    std::ofstream(common / "protomap", std::ios::binary) << "7 8 S proto8\r\n";
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Root r;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(r.active, ignored)) fs::remove(entry.path(), ignored);
  fuzz::WriteFile(r.set, std::span(data, size));
  const std::size_t outside = EntriesOutsideActive(r.root);
  CompositeSet composite;
  const fs::path complete = r.active / "complete.cfg";
  bool accepted = true;
  try {
    composite.CheckConfiguration(r.set, complete, 0x0A000001, 7936);
  } catch (const suite::common::FailureText&) {
    accepted = false;
  }
  fuzz::Require(accepted == fs::exists(complete), "a refused set leaves no complete file");
  if (accepted) {
    std::ifstream in(complete, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fuzz::Require(bytes.size() >= 6 && bytes.compare(0, 4, "CNFG") == 0, "the complete file starts with CNFG");
    const std::uint16_t stored =
        static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[4]) | (static_cast<std::uint8_t>(bytes[5]) << 8));
    fuzz::Require(stored == formats::crc16Update(formats::kCrc16Start, bytes.data() + 6, bytes.size() - 6),
                  "the complete file's CRC verifies");
    BoardListWriter writer(composite, r.active, r.common, [](const std::string&) {});
    writer.LoadProtocolMap();
    const std::size_t boards = std::min<std::size_t>(composite.NetworkDescription().count(), 4);
    for (std::size_t i = 0; i < boards; ++i) {
      try {
        writer.Write(i);
      } catch (const suite::common::FailureText&) {
      }
    }
  }
  fuzz::Require(EntriesOutsideActive(r.root) == outside, "nothing is written outside the active folder");
  return 0;
}
