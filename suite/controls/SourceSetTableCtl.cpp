#include "suite/controls/SourceSetTableCtl.h"

#include "suite/controls/TableCalls.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

SourceSetTableCtl::SourceSetTableCtl() : table_("Corvane.Input.Set", "Input Set") {}

void SourceSetTableCtl::SetName(const std::string& name) {
  ServerLink<schema::ITInputSet> fresh(table_.progId(), table_.serverName());
  fresh.call(
      "Could not load the input set.",
      [&](auto& c) {
        auto q = c.openSetRequest();
        q.setNameLength(static_cast<std::uint16_t>(name.size() + 1));
        q.setSetName(name);
        return q.send();
      },
      [](auto&) {});
  table_ = std::move(fresh);
  name_ = name;
}

std::int16_t SourceSetTableCtl::NumEntries() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of entries of the set.",
      [&](auto& c) {
        auto q = c.getTotalEntriesRequest();
        return q.send();
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getTotalEntries()); });
}

std::int16_t SourceSetTableCtl::NumPages() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of pages of the set.",
      [&](auto& c) {
        auto q = c.getNumCategoriesRequest();
        return q.send();
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getNumCats()); });
}

std::int16_t SourceSetTableCtl::PageEntries(std::int16_t page) {
  return Ask<std::int16_t>(
      table_, "Could not get the number of entries of the page.",
      [&](auto& c) {
        auto q = c.getNumEntriesRequest();
        q.setCategory(page);
        return q.send();
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getNumEntries()); });
}

std::string SourceSetTableCtl::PageName(std::int16_t page) {
  return Ask<std::string>(
      table_, "Could not get the name of the page.",
      [&](auto& c) {
        auto q = c.getCategoryRequest();
        q.setCategory(page);
        return q.send();
      },
      [&](auto& r) { return TextOf(r.getCategory()); });
}

std::string SourceSetTableCtl::EntryName(std::int16_t page, std::int16_t entry) {
  return Ask<std::string>(
      table_, "Could not get the name of the entry.",
      [&](auto& c) {
        auto q = c.getMnemonicRequest();
        q.setCategory(page);
        q.setEntry(entry);
        return q.send();
      },
      [&](auto& r) { return TextOf(r.getMnemonic()); });
}

std::int16_t SourceSetTableCtl::EntryInput(std::int16_t page, std::int16_t entry) {
  return Ask<std::int16_t>(
      table_, "Could not get the input of the entry.",
      [&](auto& c) {
        auto q = c.getIONumRequest();
        q.setCategory(page);
        q.setEntry(entry);
        return q.send();
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getIoNum()); });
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
