#include "suite/clients/controls/setup/PanelSetCtl.h"

namespace suite::controls::detail {

using clientkit::MemberKind;
using clientkit::Variant;
using clientkit::VarType;
using Args = std::span<const Variant>;

std::vector<clientkit::Member> NameMembers(bool readable, std::function<std::string()> name,
                                           std::function<void(const std::string&)> load) {
  std::vector<clientkit::Member> members;
  if (readable)
    members.push_back(
        {1, "SetName", MemberKind::Get, {}, VarType::String, [name](Args) { return Variant::text(name()); }});
  members.push_back(
      {1, "SetName", MemberKind::Put, {{"name", VarType::String}}, VarType::Empty, clientkit::noResult([load](Args a) {
         load(a[0].toText());
       })});
  return members;
}

std::vector<clientkit::Param> IntegerParams(std::span<const char* const> names) {
  std::vector<clientkit::Param> params;
  for (const char* n : names) params.push_back({n, VarType::Integer});
  return params;
}

}  // namespace suite::controls::detail
