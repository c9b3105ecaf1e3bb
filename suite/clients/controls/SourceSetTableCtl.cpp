#include "suite/clients/controls/SourceSetTableCtl.h"

#include "suite/clients/controls/TableCalls.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

SourceSetTableCtl::SourceSetTableCtl() : table_("Corvane.Input.Set", "Input Set") {}

void SourceSetTableCtl::SetName(const std::string& name) {
  LoadSet(table_, name, "Could not load the input set.");
  name_ = name;
}

std::int16_t SourceSetTableCtl::NumEntries() {
  return PanelSetPages<schema::ITInputSet>::NumEntries(table_);
}

std::int16_t SourceSetTableCtl::NumPages() {
  return PanelSetPages<schema::ITInputSet>::NumPages(table_);
}

std::int16_t SourceSetTableCtl::PageEntries(std::int16_t page) {
  return PanelSetPages<schema::ITInputSet>::PageEntries(table_, page);
}

std::string SourceSetTableCtl::PageName(std::int16_t page) {
  return PanelSetPages<schema::ITInputSet>::PageName(table_, page);
}

std::string SourceSetTableCtl::EntryName(std::int16_t page, std::int16_t entry) {
  return PanelSetPages<schema::ITInputSet>::EntryName(table_, page, entry);
}

std::int16_t SourceSetTableCtl::EntryInput(std::int16_t page, std::int16_t entry) {
  return PanelSetPages<schema::ITInputSet>::EntryNumber(table_, page, entry);
}

clientkit::Dispatch SourceSetTableCtl::dispatch() {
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
           "EntryInput",
           MemberKind::Method,
           {{"page", VarType::Integer}, {"entry", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(EntryInput(a[0].toInteger(), a[1].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
