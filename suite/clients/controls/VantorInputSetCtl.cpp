#include "suite/clients/controls/VantorInputSetCtl.h"

#include "suite/clients/controls/TableCalls.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

VantorInputSetCtl::VantorInputSetCtl() : table_("Corvane.Vantor.Input.Set.Component", "Vantor Input Set") {}

void VantorInputSetCtl::SetName(const std::string& name) {
  LoadSet(table_, name, "Could not load the master-control input set.");
  name_ = name;
}

std::int16_t VantorInputSetCtl::NumCategories() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of categories.",
      [&](auto& c) {
        auto q = c.getNumCategoriesRequest();
        return q.send();
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getNumCats()); });
}

std::int16_t VantorInputSetCtl::NumEntries() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of entries.",
      [&](auto& c) {
        auto q = c.getTotalEntriesRequest();
        return q.send();
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getTotEntries()); });
}

std::int16_t VantorInputSetCtl::CategoryEntries(std::int16_t category) {
  return Ask<std::int16_t>(
      table_, "Could not get the number of entries of the category.",
      [&](auto& c) {
        auto q = c.getNumEntriesRequest();
        q.setCategory(static_cast<std::uint16_t>(category));
        return q.send();
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getNumEntries()); });
}

std::int16_t VantorInputSetCtl::FirstEntry(std::int16_t category) {
  return Ask<std::int16_t>(
      table_, "Could not get the first entry of the category.",
      [&](auto& c) {
        auto q = c.getCategoryIndexRequest();
        q.setCategory(static_cast<std::uint16_t>(category));
        return q.send();
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getIndex()); });
}

std::string VantorInputSetCtl::EntryName(std::int16_t entry) {
  return Ask<std::string>(
      table_, "Could not get the name of the entry.",
      [&](auto& c) {
        auto q = c.getAliasRequest();
        q.setEntry(static_cast<std::uint16_t>(entry));
        return q.send();
      },
      [&](auto& r) { return TextOf(r.getAlias()); });
}

bool VantorInputSetCtl::IsInternal(std::int16_t entry, std::int16_t row) {
  return Ask<bool>(
      table_, "Could not tell whether the entry is internal.",
      [&](auto& c) {
        auto q = c.isInternalRequest();
        q.setEntry(static_cast<std::uint16_t>(entry));
        q.setLevel(row);
        return q.send();
      },
      [&](auto& r) { return FlagOf(r.getIsInternal()); });
}

std::int16_t VantorInputSetCtl::InputNumber(std::int16_t entry, std::int16_t row) {
  return Ask<std::int16_t>(
      table_, "Could not get the router input of the entry.",
      [&](auto& c) {
        auto q = c.getInputNumberRequest();
        q.setEntry(static_cast<std::uint16_t>(entry));
        q.setLevel(row);
        return q.send();
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getLogInp()); });
}

clientkit::Dispatch VantorInputSetCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1,
           "SetName",
           MemberKind::Put,
           {{"name", VarType::String}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { SetName(a[0].toText()); })},
          {2,
           "NumCategories",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumCategories()); }},
          {3,
           "NumEntries",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumEntries()); }},
          {5,
           "CategoryEntries",
           MemberKind::Method,
           {{"category", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(CategoryEntries(a[0].toInteger())); }},
          {7,
           "FirstEntry",
           MemberKind::Method,
           {{"category", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(FirstEntry(a[0].toInteger())); }},
          {9,
           "EntryName",
           MemberKind::Method,
           {{"entry", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(EntryName(a[0].toInteger())); }},
          {10,
           "IsInternal",
           MemberKind::Method,
           {{"entry", VarType::Integer}, {"row", VarType::Integer}},
           VarType::Boolean,
           [this](Args a) { return Variant::boolean(IsInternal(a[0].toInteger(), a[1].toInteger())); }},
          {11,
           "InputNumber",
           MemberKind::Method,
           {{"entry", VarType::Integer}, {"row", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(InputNumber(a[0].toInteger(), a[1].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
