#include "suite/servers/CommandDeckServer/activation/CompositeSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "formats/crc16.h"
#include "suite/lib/failure/Check.h"
#include "suite/servers/CommandDeckServer/activation/test/ActivationFixture.h"

namespace suite::commanddeck::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::vector<formats::ContainerList> CompositeLists() {
  return {
      {"networkd", Concat({Board("CTRLA", 'R', {2, 0, 0, 0, 0, 1}), Board("ESLAN", 'E', {0, 0, 10, 1, 2, 3}),
                           Board("", 'R', {2, 0, 0, 0, 0, 3}), Board("PANEL", 'f', {0, 0, 10, 1, 2, 9}),
                           Board("CTRLB", 'R', {2, 0, 0, 0, 0, 5})})},
      {"oddlist", Bytes("abc")},
      {"sw_descr", std::vector<std::uint8_t>(38, 7)},
  };
}

struct CompositeSetCheck : ::testing::Test {
  Installation installation;
  fs::path set = installation.Root() / "Comp" / "S.cfg";
  fs::path complete = installation.Active() / "complete.cfg";
  CompositeSet composite;

  std::string Check(const std::vector<std::uint8_t>& image) {
    WriteFile(set, image);
    try {
      composite.CheckConfiguration(set, complete, 0x0A00000A, 7936);
    } catch (const common::FailureText& e) {
      return e.what();
    }
    return {};
  }
};

TEST_F(CompositeSetCheck, TheCompleteFileHoldsTheListsTheAddressesAndThePortUnderANewCrc) {
  ASSERT_EQ(Check(CompiledSet(CompositeLists())), "");
  const auto bytes = Bytes(ReadFile(complete));
  ASSERT_GT(bytes.size(), 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CNFG");
  const std::uint16_t stored = static_cast<std::uint16_t>(bytes[4] | (bytes[5] << 8));
  EXPECT_EQ(stored, formats::crc16Update(formats::kCrc16Start, bytes.data() + 6, bytes.size() - 6));

  bool padsAreFF = false;
  const auto lists = ListsOf(std::vector<std::uint8_t>(bytes.begin() + 6, bytes.end()), &padsAreFF);
  EXPECT_THAT(NamesOf(lists), ::testing::ElementsAre("networkd", "oddlist", "sw_descr", "IP", "COMMPORT"));
  // Own addresses kept for "E" and "f"; the others counted from the base address, the
  // element after the empty name included.
  EXPECT_EQ(lists[3].body, Concat({{10, 0, 0, 10}, {10, 1, 2, 3}, {10, 0, 0, 11}, {10, 1, 2, 9}, {10, 0, 0, 12}}));
  EXPECT_EQ(lists[4].body, Concat({Bytes("COMM"), U16(7936)}));
  // The index finds lists of the copy and the added ones.
  EXPECT_EQ(composite.CompositeFind("ODDLIST", true), 3);
  EXPECT_EQ(composite.LoadTable("IP", 4, true).count(), 5);
  EXPECT_EQ(composite.CompositeFind("missing", false), -1);
  EXPECT_EQ(composite.NetworkDescription().count(), 5);
}

TEST_F(CompositeSetCheck, ABadSetFailsWithItsTextAndLeavesNoCompleteFile) {
  const auto good = CompiledSet(CompositeLists());
  auto changedData = good;
  changedData[6 + 18 + 5] ^= 0x01;
  auto changedCrc = good;
  changedCrc[4] ^= 0x40;
  auto notCnfg = good;
  notCnfg[0] = 'X';
  auto cut = good;
  cut.resize(good.size() - 40);
  std::vector<formats::ContainerList> noNetwork = CompositeLists();
  noNetwork.erase(noNetwork.begin());
  std::vector<formats::ContainerList> emptyNetwork = CompositeLists();
  emptyNetwork[0].body.resize(10);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
    std::string text;
  };
  const Case cases[] = {
      {"a changed data byte", changedData, "CRC failed for " + set.string()},
      {"a changed header CRC", changedCrc, "CRC failed for " + set.string()},
      {"another header", notCnfg, set.string() + " is not a valid configuration set."},
      {"a list past the end", cut, "Error reading " + set.string() + " in CommandDeckComponent::CheckConfiguration()."},
      {"no networkd", CompiledSet(noNetwork), "Could not find list networkd"},
      {"an empty networkd", CompiledSet(emptyNetwork),
       "The network description table was missing or empty.  Can't create the set."},
      {"a header alone", Bytes("CNF"),
       "Error reading " + set.string() + " in CommandDeckComponent::CheckConfiguration()."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Check(c.image), c.text) << c.what;
    EXPECT_FALSE(fs::exists(complete)) << c.what;
  }
  EXPECT_THAT(
      [&] {
        try {
          composite.CheckConfiguration(set.parent_path() / "none.cfg", complete, 0, 0);
        } catch (const common::FailureText& e) {
          return std::string(e.what());
        }
        return std::string();
      }(),
      HasSubstr("Could not open " + (set.parent_path() / "none.cfg").string()));
}

}  // namespace
}  // namespace suite::commanddeck::test
