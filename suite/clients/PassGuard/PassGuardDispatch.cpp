// The member table of the password component, in the order of its interface: each property's
// get and put share its DISPID.
#include "suite/clients/PassGuard/PassGuardObject.h"

namespace suite::passguard {

using clientkit::Dispatch;
using clientkit::MemberKind;
using clientkit::Variant;
using clientkit::VarType;
using Args = std::span<const Variant>;

Dispatch PassGuardObject::dispatch() {
  const auto get = MemberKind::Get, put = MemberKind::Put;
  return Dispatch(
      {
          {1,
           "Level",
           get,
           {{"index", VarType::Long}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(Level(a[0].toLong())); }},
          {1,
           "Level",
           put,
           {{"index", VarType::Long}, {"newVal", VarType::Integer}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { SetLevel(a[0].toLong(), a[1].toInteger()); })},
          {2, "InitializeObject", MemberKind::Method, {}, VarType::Empty, clientkit::noResult([this](Args) {
             InitializeObject();
           })},
          {3,
           "Password",
           get,
           {{"index", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(Password(a[0].toInteger())); }},
          {3,
           "Password",
           put,
           {{"index", VarType::Integer}, {"newVal", VarType::String}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { SetPassword(a[0].toInteger(), a[1].toText()); })},
          {4, "NumPasswords", get, {}, VarType::Integer, [this](Args) { return Variant::integer(NumPasswords()); }},
          {4, "NumPasswords", put, {{"newVal", VarType::Integer}}, VarType::Empty, clientkit::noResult([this](Args a) {
             SetNumPasswords(a[0].toInteger());
           })},
      },
      {});
}

}  // namespace suite::passguard
