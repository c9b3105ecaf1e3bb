#include "suite/clients/PassGuard/PassGuardObject.h"

#include "Orin/Common/Procedure.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/failure/Failure.h"

namespace suite::passguard {

using clientkit::AutomationError;
using orin::common::arg;
using orin::common::Procedure;

namespace {

constexpr const char* kModule = "PassGuardObject";

struct StringEntry {
  int number;
  std::int32_t code;
  const char* text;
};
constexpr StringEntry kErrors[] = {
    {101, clientkit::kInvalidPropertyValue, "An error occurred while creating a Password Table object."},
    {102, clientkit::kInvalidPropertyValue, "Error getting the password level from a password table."},
    {103, clientkit::kReadOnlyProperty, "This property is read-only."},
    {104, clientkit::kInvalidPropertyValue, "Error getting the password from a password table."},
    {105, clientkit::kInvalidPropertyValue, "Error getting the number of passwords from the password table."},
};

}  // namespace

PassGuardObject::PassGuardObject() = default;
PassGuardObject::~PassGuardObject() = default;

void PassGuardObject::report(int number) {
  const StringEntry* entry = &kErrors[0];
  for (const auto& e : kErrors)
    if (e.number == number)
      entry = &e;
  std::string description = entry->text;
  if (errorInfo_) {
    if (auto text = suite::common::LastErrorText(errorInfo_); text && !text->empty())
      description = text->substr(0, suite::common::kServerTextLimit);
  }
  trace_.AddMessage("Error " + std::to_string(number) + ": " + description, orin::logger::Icon_Error);
  throw AutomationError(entry->code, description);
}

void PassGuardObject::InitializeObject() {
  Procedure proc(trace_, kModule, "Function InitializeObject");
  if (password_.created())
    return;
  password_.get(101);
  // A refused interface is no failure of the creation.
  errorInfo_ = password_.offered<schema::ICvErrorInfo>();
}

std::int16_t PassGuardObject::Level(std::int32_t index) {
  Procedure proc(trace_, kModule, "Property Get Level", arg("index", index));
  InitializeObject();
  return clientkit::Ask<std::int16_t>(
      password_, 102,
      [&](auto& c) {
        auto r = c.getLevelRequest();
        r.setIndex(static_cast<std::uint16_t>(index));
        return r;
      },
      [](auto& r) { return r.getLevel(); });
}

std::string PassGuardObject::Password(std::int16_t index) {
  Procedure proc(trace_, kModule, "Property Get Password", arg("index", index));
  InitializeObject();
  auto password = clientkit::Ask<std::optional<std::string>>(
      password_, 104,
      [&](auto& c) {
        auto r = c.getPasswordRequest();
        r.setIndex(static_cast<std::uint16_t>(index));
        return r;
      },
      [](auto& r) { return r.hasPasswd() ? std::optional<std::string>(r.getPasswd().cStr()) : std::nullopt; });
  if (!password)
    report(104);
  return *password;
}

std::int16_t PassGuardObject::NumPasswords() {
  Procedure proc(trace_, kModule, "Property Get NumPasswords");
  InitializeObject();
  return clientkit::Ask<std::int16_t>(
      password_, 105, [](auto& c) { return c.getNumPasswordsRequest(); },
      [](auto& r) { return r.getNumPasswords(); });
}

void PassGuardObject::SetLevel(std::int32_t index, std::int16_t) {
  Procedure proc(trace_, kModule, "Property Let Level", arg("index", index));
  report(103);
}

void PassGuardObject::SetPassword(std::int16_t index, const std::string&) {
  Procedure proc(trace_, kModule, "Property Let Password", arg("index", index));
  report(103);
}

void PassGuardObject::SetNumPasswords(std::int16_t) {
  Procedure proc(trace_, kModule, "Property Let NumPasswords");
  report(103);
}

}  // namespace suite::passguard
