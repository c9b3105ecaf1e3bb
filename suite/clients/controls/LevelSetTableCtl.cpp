#include "suite/clients/controls/LevelSetTableCtl.h"

#include "suite/clients/controls/TableCalls.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

LevelSetTableCtl::LevelSetTableCtl() : table_("Corvane.Level.Set", "Level Set") {}

void LevelSetTableCtl::SetName(const std::string& name) {
  LoadSet(table_, name, "Could not load the level set.");
  name_ = name;
}

std::int16_t LevelSetTableCtl::NumLevels() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of levels of the set.",
      [&](auto& c) {
        auto q = c.getNumLevelsRequest();
        return q.send();
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getLevelCnt()); });
}

std::string LevelSetTableCtl::LevelName(std::int16_t entry) {
  return Ask<std::string>(
      table_, "Could not get the name of the level.",
      [&](auto& c) {
        auto q = c.getLevelRequest();
        q.setIndex(entry);
        return q.send();
      },
      [&](auto& r) { return TextOf(r.getLevelName()); });
}

std::int16_t LevelSetTableCtl::LogicalLevel(std::int16_t entry) {
  return Ask<std::int16_t>(
      table_, "Could not get the logical level of the entry.",
      [&](auto& c) {
        auto q = c.getLogLevelRequest();
        q.setIndex(entry);
        return q.send();
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getLogLev()); });
}

bool LevelSetTableCtl::CanBreak(std::int16_t entry) {
  return Ask<bool>(
      table_, "Could not get the breakaway flag of the entry.",
      [&](auto& c) {
        auto q = c.canBreakRequest();
        q.setIndex(entry);
        return q.send();
      },
      [&](auto& r) { return FlagOf(r.getCanBreak()); });
}

clientkit::Dispatch LevelSetTableCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1, "SetName", MemberKind::Get, {}, VarType::String, [this](Args) { return Variant::text(GetSetName()); }},
          {1,
           "SetName",
           MemberKind::Put,
           {{"name", VarType::String}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { SetName(a[0].toText()); })},
          {2,
           "NumLevels",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumLevels()); }},
          {5,
           "LevelName",
           MemberKind::Method,
           {{"entry", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(LevelName(a[0].toInteger())); }},
          {6,
           "LogicalLevel",
           MemberKind::Method,
           {{"entry", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(LogicalLevel(a[0].toInteger())); }},
          {8,
           "CanBreak",
           MemberKind::Method,
           {{"entry", VarType::Integer}},
           VarType::Boolean,
           [this](Args a) { return Variant::boolean(CanBreak(a[0].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
