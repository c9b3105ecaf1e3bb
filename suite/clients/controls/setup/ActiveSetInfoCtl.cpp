#include "suite/clients/controls/setup/ActiveSetInfoCtl.h"

#include "suite/clients/controls/cardwatch/BoardInfoFields.h"
#include "suite/clients/controls/setup/TableCalls.h"
#include "suite/lib/requests/ActiveIniRequests.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

namespace {

template <typename Request>
void on(Request& q, std::int16_t board) {
  q.setBoardNum(static_cast<std::uint16_t>(board));
}

}  // namespace

ActiveSetInfoCtl::ActiveSetInfoCtl() : server_("Corvane.Active.Ini.Table", "Active Ini Table") {}

void ActiveSetInfoCtl::Refresh() {
  server_.call(
      "Could not re-read the active set.", [](auto& c) { return c.reloadRequest(); }, [](auto&) {});
}

std::int16_t ActiveSetInfoCtl::NumBoards() {
  return Ask<std::int16_t>(
      server_, "Could not get the number of boards.", [](auto& c) { return requests::ActiveIniRequests::NumBoards(c); },
      [](auto& r) { return static_cast<std::int16_t>(r.getNumBoards()); });
}

std::string ActiveSetInfoCtl::ActiveSetName() {
  return Ask<std::string>(
      server_, "Could not get the name of the active set.",
      [](auto& c) { return requests::ActiveIniRequests::ActiveSetName(c); },
      [](auto& r) { return TextOf(r.getSetName()); });
}

std::int32_t ActiveSetInfoCtl::ConvertAddress(std::int32_t address) {
  const auto v = static_cast<std::uint32_t>(address);
  return static_cast<std::int32_t>((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
}

std::string ActiveSetInfoCtl::EthernetAddress(std::int16_t board) {
  return Ask<std::string>(
      server_, "Could not get the Ethernet address of the board.",
      [&](auto& c) { return requests::ActiveIniRequests::EthernetAddress(c, static_cast<std::uint16_t>(board)); },
      [](auto& r) {
        auto a = r.getEaddr();
        return EthernetText({a.begin(), a.size()});
      });
}

std::int16_t ActiveSetInfoCtl::BoardCRC(std::int16_t board) {
  return Ask<std::int16_t>(
      server_, "Could not get the configuration CRC of the board.",
      [&](auto& c) { return requests::ActiveIniRequests::Crc(c, static_cast<std::uint16_t>(board)); },
      [](auto& r) { return static_cast<std::int16_t>(r.getCrc()); });
}

std::string ActiveSetInfoCtl::BoardName(std::int16_t board) {
  return Ask<std::string>(
      server_, "Could not get the name of the board.",
      [&](auto& c) {
        auto q = c.getBoardNameRequest();
        on(q, board);
        return q;
      },
      [](auto& r) { return TextOf(r.getBoardName()); });
}

std::int32_t ActiveSetInfoCtl::BoardAddress(std::int16_t board) {
  return Ask<std::int32_t>(
      server_, "Could not get the address of the board.",
      [&](auto& c) { return requests::ActiveIniRequests::IPAddress(c, static_cast<std::uint16_t>(board)); },
      [](auto& r) { return static_cast<std::int32_t>(r.getAddr()); });
}

clientkit::Dispatch ActiveSetInfoCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  const auto integer = VarType::Integer;
  const clientkit::Param board{"board", integer};
  return clientkit::Dispatch(
      {
          {kRefreshDispid, "Refresh", MemberKind::Method, {}, VarType::Empty, clientkit::noResult([this](Args) {
             Refresh();
           })},
          {1, "NumBoards", MemberKind::Get, {}, integer, [this](Args) { return Variant::integer(NumBoards()); }},
          {2,
           "ActiveSetName",
           MemberKind::Get,
           {},
           VarType::String,
           [this](Args) { return Variant::text(ActiveSetName()); }},
          {3,
           "ConvertAddress",
           MemberKind::Method,
           {{"address", VarType::Long}},
           VarType::Long,
           [this](Args a) { return Variant::long_(ConvertAddress(a[0].toLong())); }},
          {5,
           "EthernetAddress",
           MemberKind::Method,
           {board},
           VarType::String,
           [this](Args a) { return Variant::text(EthernetAddress(a[0].toInteger())); }},
          {7,
           "BoardCRC",
           MemberKind::Method,
           {board},
           integer,
           [this](Args a) { return Variant::integer(BoardCRC(a[0].toInteger())); }},
          {9,
           "BoardName",
           MemberKind::Method,
           {board},
           VarType::String,
           [this](Args a) { return Variant::text(BoardName(a[0].toInteger())); }},
          {10,
           "BoardAddress",
           MemberKind::Method,
           {board},
           VarType::Long,
           [this](Args a) { return Variant::long_(BoardAddress(a[0].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
