#include "suite/lib/installation/BoardTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "suite/lib/failure/Check.h"
#include "suite/servers/CommandDeckServer/activation/test/ActivationFixture.h"

namespace suite::commanddeck::test {
namespace {

using platform::registry::Hive;
using ::testing::HasSubstr;

struct BoardCommands : ::testing::Test {
  Installation installation;
  BoardTable table;

  void AddBoard(const std::string& ethernet, std::uint32_t number, const char* type = nullptr) {
    const std::string key = std::string(kBoardsKey) + "\\" + ethernet;
    auto& store = installation.Store();
    store.setText(Hive::LocalMachine, key, "Name", "B" + std::to_string(number));
    store.setText(Hive::LocalMachine, key, "Address", "10.0.0.1");
    store.setNumber(Hive::LocalMachine, key, "CRC", 0x1234);
    store.setNumber(Hive::LocalMachine, key, "Number", number);
    store.setText(Hive::LocalMachine, key, "Path", "NOPATH");
    store.setNumber(Hive::LocalMachine, key, "Size", 0);
    if (type != nullptr)
      store.setText(Hive::LocalMachine, key, "Type", type);
  }
  std::string Failure(std::uint16_t command, std::vector<std::uint16_t> boards) {
    try {
      table.CommandDatagram(command, boards);
    } catch (const common::FailureText& e) {
      return e.what();
    }
    return {};
  }
};

TEST_F(BoardCommands, ACommandNamesTheBoardsByTheirEthernetAddresses) {
  AddBoard("0200000000A0", 0);
  AddBoard("0200000000A1", 1);
  AddBoard("0200000000A2", 2);
  table.Load(installation.Store());
  ASSERT_EQ(table.Entries().size(), 3u);
  const std::vector<std::uint16_t> boards{0, 2};
  const auto datagram = table.CommandDatagram(1, boards);
  EXPECT_EQ(datagram,
            Concat({Bytes("REBOOT"), {2, 0, 0, 0, 0, 0xA0}, {2, 0, 0, 0, 0, 0xA2}, std::vector<std::uint8_t>(6, 0)}));
  EXPECT_EQ(table.CommandDatagram(64, std::vector<std::uint16_t>{1, 1}).size(), 24u);

  for (std::uint16_t code : {3, 0, 128}) EXPECT_THAT(Failure(code, {0}), HasSubstr("Invalid board command")) << code;
  EXPECT_THAT(Failure(1, {}), HasSubstr("(numboards > 0) && (numboards <= nbrd)"));
  EXPECT_THAT(Failure(1, {0, 1, 2, 0}), HasSubstr("(numboards > 0) && (numboards <= nbrd)"));
  EXPECT_THAT(Failure(1, {3}), HasSubstr("Invalid board number: Condition (boardnums[i] < nbrd)"));
}

TEST_F(BoardCommands, BoardNumbersWithAGapAreRefusedAndNoBoardsKeyIsAnEmptyTable) {
  table.Load(installation.Store());
  EXPECT_TRUE(table.Entries().empty());
  AddBoard("0200000000A0", 0);
  AddBoard("0200000000A1", 1);
  AddBoard("0200000000A3", 3);
  try {
    table.Load(installation.Store());
    ADD_FAILURE() << "loaded";
  } catch (const common::FailureText& e) {
    EXPECT_THAT(e.what(), HasSubstr("The current configuration appears to be corrupt"));
  }
  EXPECT_TRUE(table.Entries().empty());
  EXPECT_THAT(Failure(1, {0}), HasSubstr("(numboards > 0) && (numboards <= nbrd)"));
}

// The command a newly selected set's boards get, by the type letters a selection recorded: a
// board that must reboot for a new set reboots them all, a "B" board has them activate, and
// any other set engages; a reboot asked for reboots whatever the types.
TEST_F(BoardCommands, ANewSetsBoardsGetTheCommandTheirTypesCallFor) {
  struct Case {
    std::vector<const char*> types;  // nullptr: none recorded
    std::uint16_t requested;
    BoardCommand command;
  };
  const Case cases[] = {
      {{"B", "W", "f"}, 32, BoardCommand::Activate}, {{"W", "F"}, 32, BoardCommand::Engage},
      {{"B", "S"}, 32, BoardCommand::Reboot},        {{"W", "H"}, 64, BoardCommand::Reboot},
      {{"W", "F"}, 1, BoardCommand::Reboot},         {{nullptr, "B"}, 32, BoardCommand::Activate},
      {{"BB", "W"}, 32, BoardCommand::Engage},
  };
  for (const auto& c : cases) {
    installation.Store().deleteTree(Hive::LocalMachine, kBoardsKey);
    for (std::size_t i = 0; i < c.types.size(); ++i)
      AddBoard("0200000000A" + std::to_string(i), static_cast<std::uint32_t>(i), c.types[i]);
    table.Load(installation.Store());
    ASSERT_EQ(table.Entries().size(), c.types.size());
    EXPECT_EQ(CommandForNewSet(c.requested, table.Entries()), c.command) << c.types.size() << " " << c.requested;
  }
}

}  // namespace
}  // namespace suite::commanddeck::test
