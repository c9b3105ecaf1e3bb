#include "suite/clients/controls/DestSetTableCtl.h"

#include "suite/clients/controls/TableCalls.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

DestSetTableCtl::DestSetTableCtl() : table_("Corvane.Output.Set", "Output Set") {}

void DestSetTableCtl::SetName(const std::string& name) {
  LoadSet(table_, name, "Could not load the output set.");
  name_ = name;
}

std::int16_t DestSetTableCtl::NumEntries() {
  return PanelSetPages<schema::ITOutputSet>::NumEntries(table_);
}

std::int16_t DestSetTableCtl::NumPages() {
  return PanelSetPages<schema::ITOutputSet>::NumPages(table_);
}

std::int16_t DestSetTableCtl::PageEntries(std::int16_t page) {
  return PanelSetPages<schema::ITOutputSet>::PageEntries(table_, page);
}

std::string DestSetTableCtl::PageName(std::int16_t page) {
  return PanelSetPages<schema::ITOutputSet>::PageName(table_, page);
}

std::string DestSetTableCtl::EntryName(std::int16_t page, std::int16_t entry) {
  return PanelSetPages<schema::ITOutputSet>::EntryName(table_, page, entry);
}

std::string DestSetTableCtl::EntryLevelSet(std::int16_t page, std::int16_t entry) {
  return Ask<std::string>(
      table_, "Could not get the level set of the entry.",
      [&](auto& c) {
        auto q = c.getLevelSetNameRequest();
        q.setCategory(page);
        q.setEntry(entry);
        return q.send();
      },
      [&](auto& r) { return TextOf(r.getSetName()); });
}

std::int16_t DestSetTableCtl::EntryOutput(std::int16_t page, std::int16_t entry) {
  return PanelSetPages<schema::ITOutputSet>::EntryNumber(table_, page, entry);
}

clientkit::Dispatch DestSetTableCtl::dispatch() {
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
           "NumEntries",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumEntries()); }},
          {3, "NumPages", MemberKind::Get, {}, VarType::Integer, [this](Args) { return Variant::integer(NumPages()); }},
          {6,
           "PageEntries",
           MemberKind::Method,
           {{"page", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(PageEntries(a[0].toInteger())); }},
          {7,
           "PageName",
           MemberKind::Method,
           {{"page", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(PageName(a[0].toInteger())); }},
          {8,
           "EntryName",
           MemberKind::Method,
           {{"page", VarType::Integer}, {"entry", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(EntryName(a[0].toInteger(), a[1].toInteger())); }},
          {11,
           "EntryLevelSet",
           MemberKind::Method,
           {{"page", VarType::Integer}, {"entry", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(EntryLevelSet(a[0].toInteger(), a[1].toInteger())); }},
          {12,
           "EntryOutput",
           MemberKind::Method,
           {{"page", VarType::Integer}, {"entry", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(EntryOutput(a[0].toInteger(), a[1].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
