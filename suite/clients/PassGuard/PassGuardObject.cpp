#include "suite/clients/PassGuard/PassGuardObject.h"

#include "Orin/Common/Procedure.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/common/Failure.h"

namespace suite::passguard {

using clientkit::AutomationError;
using orin::common::arg;
using orin::common::Procedure;
using platform::com::FAILED;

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
  if (password_)
    return;
  try {
    password_ = platform::com::CreateInstance<schema::IPassword>(kComponentClassId);
  } catch (const platform::com::ComError&) {
    report(101);
  }
  errorInfo_ = password_.QueryInterface<schema::ICvErrorInfo>();
  password_.GetErrorInfo();  // a refused interface is no failure of the creation
}

std::int16_t PassGuardObject::Level(std::int32_t index) {
  Procedure proc(trace_, kModule, "Property Get Level", arg("index", index));
  InitializeObject();
  std::int16_t level = 0;
  if (FAILED(password_.call(
          [&](auto& c) {
            auto r = c.getLevelRequest();
            r.setIndex(static_cast<std::uint16_t>(index));
            return r.send();
          },
          [&](auto& r) { level = r.getLevel(); })))
    report(102);
  return level;
}

std::string PassGuardObject::Password(std::int16_t index) {
  Procedure proc(trace_, kModule, "Property Get Password", arg("index", index));
  InitializeObject();
  std::optional<std::string> password;
  if (FAILED(password_.call(
          [&](auto& c) {
            auto r = c.getPasswordRequest();
            r.setIndex(static_cast<std::uint16_t>(index));
            return r.send();
          },
          [&](auto& r) {
            if (r.hasPasswd())
              password = std::string(r.getPasswd().cStr());
          })) ||
      !password)
    report(104);
  return *password;
}

std::int16_t PassGuardObject::NumPasswords() {
  Procedure proc(trace_, kModule, "Property Get NumPasswords");
  InitializeObject();
  std::int16_t count = 0;
  if (FAILED(password_.call([](auto& c) { return c.getNumPasswordsRequest().send(); },
                            [&](auto& r) { count = r.getNumPasswords(); })))
    report(105);
  return count;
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
