#include "suite/clients/controls/setup/NetDescTableCtl.h"

#include "suite/clients/controls/setup/TableCalls.h"
#include "suite/lib/requests/NetDescTableRequests.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

NetDescTableCtl::NetDescTableCtl() : table_("Corvane.Network.Description.Table", "Network Description Table") {}

std::int16_t NetDescTableCtl::NumBoards() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of boards.",
      [](auto& c) { return requests::NetDescTableRequests::NumBoards(c); },
      [&](auto& r) { return static_cast<std::int16_t>(r.getNumBoards()); });
}

std::string NetDescTableCtl::BoardName(std::int16_t board) {
  return Ask<std::string>(
      table_, "Could not get the name of the board.",
      [&](auto& c) { return requests::NetDescTableRequests::BoardName(c, static_cast<std::uint16_t>(board)); },
      [&](auto& r) { return TextOf(r.getBoardName()); });
}

std::string NetDescTableCtl::BoardType(std::int16_t board) {
  return Ask<std::string>(
      table_, "Could not get the type of the board.",
      [&](auto& c) {
        auto q = c.getBoardTypeRequest();
        q.setBoardNum(static_cast<std::uint16_t>(board));
        return q;
      },
      [&](auto& r) { return std::string(1, static_cast<char>(r.getBoardType())); });
}

bool NetDescTableCtl::IsRedundant(std::int16_t board) {
  return Ask<bool>(
      table_, "Could not tell whether the board is redundant.",
      [&](auto& c) { return requests::NetDescTableRequests::IsRedundant(c, static_cast<std::uint16_t>(board)); },
      [&](auto& r) { return FlagOf(r.getIsRedundant()); });
}

clientkit::Dispatch NetDescTableCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1,
           "NumBoards",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumBoards()); }},
          {3,
           "BoardName",
           MemberKind::Method,
           {{"board", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(BoardName(a[0].toInteger())); }},
          {5,
           "BoardType",
           MemberKind::Method,
           {{"board", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(BoardType(a[0].toInteger())); }},
          {6,
           "IsRedundant",
           MemberKind::Method,
           {{"board", VarType::Integer}},
           VarType::Boolean,
           [this](Args a) { return Variant::boolean(IsRedundant(a[0].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
