#include "suite/lib/installation/BoardTable.h"

#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/registry/RegistryError.h"
#include "suite/lib/failure/Check.h"
#include "suite/lib/installation/Installation.h"
#include "suite/lib/installation/RegistryAccess.h"

namespace suite::commanddeck {

using common::Check;
using common::FailureText;
using platform::registry::Hive;

namespace {

constexpr const char* kCorrupt = "The current configuration appears to be corrupt";

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Six two-digit hexadecimal numbers; what does not read as one counts as 0.
std::array<std::uint8_t, 6> EthernetOf(const std::string& name) {
  std::array<std::uint8_t, 6> address{};
  for (std::size_t i = 0; i < address.size() && 2 * i + 1 < name.size(); ++i) {
    const int high = HexDigit(name[2 * i]), low = HexDigit(name[2 * i + 1]);
    if (high >= 0 && low >= 0)
      address[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return address;
}

const char* CommandWord(std::uint16_t command) {
  switch (command) {
    case 1:
      return "REBOOT";
    case 2:
      return "CLRPMM";
    case 4:
      return "CLRFLS";
    case 8:
      return "OVRRID";
    case 16:
      return "PSTMRT";
    case 32:
      return "ACTVAT";
    case 64:
      return "ENGAGE";
    default:
      return nullptr;
  }
}

}  // namespace

BoardCommand CommandForNewSet(std::uint16_t requested, const std::vector<BoardEntry>& boards) {
  static constexpr std::string_view kRebootTypes = "MSVPGQACIJKLH";
  bool typeB = false;
  for (const BoardEntry& b : boards) {
    if (b.type != 0 && kRebootTypes.find(b.type) != std::string_view::npos)
      return BoardCommand::Reboot;
    typeB = typeB || b.type == 'B';
  }
  if (requested == static_cast<std::uint16_t>(BoardCommand::Reboot))
    return BoardCommand::Reboot;
  return typeB ? BoardCommand::Activate : BoardCommand::Engage;
}

void BoardTable::Load(const platform::registry::SettingsStore& store) {
  std::unique_lock guard(lock_);
  boards_.clear();
  try {
    const auto key = store.tryOpen(Hive::LocalMachine, kBoardsKey);
    if (!key)
      return;
    const auto subkeys = key->subkeys();
    std::vector<BoardEntry> boards;
    for (const std::string& subkey : subkeys) {
      std::optional<platform::registry::Key> board;
      try {
        board = store.tryOpen(Hive::LocalMachine, std::string(kBoardsKey) + "\\" + subkey);
      } catch (const platform::registry::RegistryError&) {
      }
      if (!board)
        throw FailureText("Could not get information for board " + subkey + ".");
      BoardEntry entry;
      entry.ethernet = EthernetOf(subkey);
      entry.name = ReadText(*board, "Name");
      entry.address = ReadText(*board, "Address");
      entry.crc = static_cast<std::uint16_t>(ReadNumber(*board, "CRC"));
      const std::uint32_t number = ReadNumber(*board, "Number");
      entry.path = ReadText(*board, "Path");
      entry.size = ReadNumber(*board, "Size");
      // The type, which a selection records with the rest; a board without one reads as 0.
      try {
        if (auto type = store.text(Hive::LocalMachine, std::string(kBoardsKey) + "\\" + subkey, "Type");
            type && type->size() == 1)
          entry.type = (*type)[0];
      } catch (const platform::registry::RegistryError&) {
      }
      // A number at or past the count of boards leaves a gap: refused before the table grows.
      Check(number < subkeys.size(), "boardList[i].BoardNum() < boardList.GetSize()", kCorrupt);
      entry.boardNum = static_cast<std::uint16_t>(number);
      if (boards.size() <= number)
        boards.resize(number + 1);
      boards[number] = std::move(entry);
    }
    for (const BoardEntry& entry : boards) {
      Check(entry.boardNum != BoardEntry::kEmpty, "boardList[i].BoardNum() != (unsigned short)-1", kCorrupt);
      Check(entry.boardNum < boards.size(), "boardList[i].BoardNum() < boardList.GetSize()", kCorrupt);
    }
    boards_ = std::move(boards);
  } catch (...) {
    boards_.clear();
    throw;
  }
}

void BoardTable::Empty() {
  std::unique_lock guard(lock_);
  boards_.clear();
}

std::vector<BoardEntry> BoardTable::Entries() const {
  std::shared_lock guard(lock_);
  return boards_;
}

std::vector<std::uint8_t> BoardTable::CommandDatagram(std::uint16_t command,
                                                      std::span<const std::uint16_t> boards) const {
  const char* word = CommandWord(command);
  Check(word != nullptr, "0", "Invalid board command");
  std::shared_lock guard(lock_);
  const std::size_t nbrd = boards_.size();
  Check(!boards.empty() && boards.size() <= nbrd, "(numboards > 0) && (numboards <= nbrd)");
  std::vector<std::uint8_t> datagram(12 + 6 * boards.size(), 0);
  std::memcpy(datagram.data(), word, 6);
  for (std::size_t i = 0; i < boards.size(); ++i) {
    Check(boards[i] < nbrd, "boardnums[i] < nbrd", "Invalid board number");
    const BoardEntry* found = nullptr;
    for (const BoardEntry& entry : boards_) {
      if (entry.boardNum == boards[i]) {
        found = &entry;
        break;
      }
    }
    Check(found != nullptr, "foundBoard", "Invalid board number");
    std::memcpy(datagram.data() + 6 + 6 * i, found->ethernet.data(), 6);
  }
  return datagram;
}

}  // namespace suite::commanddeck
