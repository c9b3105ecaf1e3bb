#include "suite/servers/SetupServer/ActiveIniComponent.h"

#include <arpa/inet.h>

#include <cctype>

#include "suite/lib/common/SharedUse.h"
#include "suite/servers/SetupServer/CorvaneRegistry.h"

namespace suite::setup {

using common::Check;

namespace {

struct ClassState {
  common::SharedUse use;
  ActiveSet set;
};

ClassState& state() {
  static ClassState s;
  return s;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

}  // namespace

std::array<std::uint8_t, 6> EthernetAddressOf(const std::string& name) {
  std::array<std::uint8_t, 6> address{};
  std::size_t at = 0;
  for (auto& byte : address) {
    int value = 0, digits = 0;
    while (digits < 2 && at < name.size() && hexDigit(name[at]) >= 0)
      value = value * 16 + hexDigit(name[at++]), ++digits;
    if (digits == 0)
      break;
    byte = static_cast<std::uint8_t>(value);
  }
  return address;
}

ActiveSet ActiveSet::Read() {
  ActiveSet set;
  CorvaneRegistry reader;
  std::optional<platform::registry::Key> boardsKey;
  try {
    boardsKey = reader.OpenKey(reader.ProductKey(), "Active Set\\Boards");
  } catch (const common::FailureText&) {
    return set;  // no set has been activated: no boards, no name
  }
  auto activeKey = reader.OpenKey(reader.ProductKey(), "Active Set");
  set.name = CorvaneRegistry::GetRegString(activeKey, "");
  std::vector<BoardRecord> read;
  for (const auto& subkey : boardsKey->subkeys()) {
    auto key = reader.OpenKey(*boardsKey, subkey);
    BoardRecord r;
    r.ethernet = EthernetAddressOf(subkey);
    const auto address = CorvaneRegistry::GetRegString(key, "Address");
    in_addr a{};
    r.ipAddress = ::inet_aton(address.c_str(), &a) ? a.s_addr : 0xFFFFFFFFu;
    r.crc = static_cast<std::uint16_t>(CorvaneRegistry::GetRegDword(key, "CRC"));
    r.name = CorvaneRegistry::GetRegString(key, "Name").substr(0, 9);
    r.configSize = CorvaneRegistry::GetRegDword(key, "Size") * 512;
    r.path = CorvaneRegistry::GetRegString(key, "Path");
    r.boardNumber = static_cast<std::int32_t>(CorvaneRegistry::GetRegDword(key, "Number"));
    read.push_back(std::move(r));
  }
  set.boards.resize(read.size());
  for (auto& r : read) {
    const auto number = static_cast<std::uint16_t>(r.boardNumber);
    Check(number < set.boards.size(), "(*ibilist).boardnum < board_count");
    set.boards[number] = std::move(r);
  }
  return set;
}

kj::Promise<std::string> ActiveIniComponent::InitializeOnLoop() {
  return state()
      .use.AcquireUnderSetLock([] { state().set = ActiveSet::Read(); }, [] { state().set = {}; })
      .then([this](std::string failure) {
        counted_ = failure.empty();
        return failure;
      });
}

ActiveIniComponent::~ActiveIniComponent() {
  if (counted_)
    state().use.Release();
}

const BoardRecord& ActiveIniComponent::Board(std::uint16_t number) const {
  Check(number < state().set.boards.size(), "boardnum < board_count");
  return state().set.boards[number];
}

kj::Promise<void> ActiveIniComponent::getIPAddress(GetIPAddressContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] { results.setAddr(Board(context.getParams().getBoardNum()).ipAddress); });
  return kj::READY_NOW;
}

kj::Promise<void> ActiveIniComponent::getEthernetAddress(GetEthernetAddressContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] {
    const auto& board = Board(context.getParams().getBoardNum());
    results.setEaddr(kj::arrayPtr(board.ethernet.data(), board.ethernet.size()));
  });
  return kj::READY_NOW;
}

kj::Promise<void> ActiveIniComponent::getPath(GetPathContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] {
    const auto& board = Board(context.getParams().getBoardNum());
    Check(board.path.has_value(), "(*board_info)[boardnum].path");
    results.setPathLen(static_cast<std::uint16_t>(board.path->size() + 1));
    results.setPath(*board.path);
  });
  return kj::READY_NOW;
}

kj::Promise<void> ActiveIniComponent::getNumBoards(GetNumBoardsContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] { results.setNumBoards(static_cast<std::uint16_t>(state().set.boards.size())); });
  return kj::READY_NOW;
}

kj::Promise<void> ActiveIniComponent::getCRC(GetCRCContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] { results.setCrc(Board(context.getParams().getBoardNum()).crc); });
  return kj::READY_NOW;
}

kj::Promise<void> ActiveIniComponent::getConfigSize(GetConfigSizeContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] { results.setCfgSize(Board(context.getParams().getBoardNum()).configSize); });
  return kj::READY_NOW;
}

kj::Promise<void> ActiveIniComponent::getBoardName(GetBoardNameContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] {
    const auto& board = Board(context.getParams().getBoardNum());
    results.setNameLen(static_cast<std::uint16_t>(board.name.size() + 1));
    results.setBoardName(board.name);
  });
  return kj::READY_NOW;
}

kj::Promise<void> ActiveIniComponent::getActiveSetName(GetActiveSetNameContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] {
    Check(state().set.name.has_value(), "active_set_name");
    results.setSetNameLen(static_cast<std::uint16_t>(state().set.name->size() + 1));
    results.setSetName(*state().set.name);
  });
  return kj::READY_NOW;
}

kj::Promise<void> ActiveIniComponent::reload(ReloadContext context) {
  common::Answer(context.getResults(), [&] {
    state().set = {};
    state().set = ActiveSet::Read();
  });
  return kj::READY_NOW;
}

}  // namespace suite::setup
