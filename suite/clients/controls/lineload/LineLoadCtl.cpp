#include "suite/clients/controls/lineload/LineLoadCtl.h"

#include "suite/lib/common/LineLoadNames.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

LineLoadCtl::LineLoadCtl() : server_(suite::lineload::kProgId, "LineLoadServer") {}

void LineLoadCtl::Download(std::int16_t nameLength, const std::string& name, std::int32_t board) {
  server_.call(
      "Failed to command the party-line download.",
      [&](auto& c) {
        auto r = c.downloadRequest();
        r.setNameLength(nameLength);
        r.setName(name);
        r.setBoard(board);
        return r;
      },
      [](auto&) {});
}

clientkit::Dispatch LineLoadCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1, "Download", MemberKind::Method, {{"nameLength", VarType::Integer}, {"name", VarType::String}, {"board", VarType::Long}},
           VarType::Empty, clientkit::noResult([this](Args a) {
             Download(static_cast<std::int16_t>(a[0].toInteger()), a[1].toText(), a[2].toLong());
           })},
      },
      {});
}

}  // namespace suite::controls
