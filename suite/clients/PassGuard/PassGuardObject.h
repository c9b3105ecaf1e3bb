#pragma once
// The password component: a script's or client program's way to the password table of the
// active set, through the configuration server's password component, which it creates on
// first use and holds until it goes. Everything is read-only: every property put is refused
// with 0x800A017F "This property is read-only." without starting the server. A failed get
// raises AutomationError with its error's code and the component's own pending text, or the
// error's text when the component has none. Passwords never enter the trace or an error's
// text. Used on one thread.

#include <cstdint>
#include <string>

#include "Orin/Common/LogFilter.h"
#include "platform/com/activation/ComPtr.h"
#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/schema/errorinfo.capnp.h"
#include "suite/schema/tables.capnp.h"

namespace suite::passguard {

class PassGuardObject final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "PassGuard.PassGuardObject.1";
  static constexpr const char* kVersionIndependentProgId = "PassGuard.PassGuardObject";
  static constexpr const char* kClassId = ids::kPassGuardObject.text();
  // The configuration server's password component.
  static constexpr const char* kComponentClassId = ids::kPasswordComponent.text();

  PassGuardObject();
  ~PassGuardObject() override;
  PassGuardObject(const PassGuardObject&) = delete;
  PassGuardObject& operator=(const PassGuardObject&) = delete;

  // The level of entry `index`; error 102 when the component refuses.
  std::int16_t Level(std::int32_t index);
  void SetLevel(std::int32_t index, std::int16_t value);
  // Creates the password component when there is none; error 101 when it cannot.
  void InitializeObject();
  // The password of entry `index` (at most 6 characters); error 104 when the component
  // refuses or gives no text.
  std::string Password(std::int16_t index);
  void SetPassword(std::int16_t index, const std::string& value);
  // Error 105 when the component refuses.
  std::int16_t NumPasswords();
  void SetNumPasswords(std::int16_t value);

  clientkit::Dispatch dispatch() override;

  // The object's trace ("PassGuard"), for a support package.
  orin::common::LogFilter& trace() { return trace_; }

 private:
  [[noreturn]] void report(int number);
  // A failed step of the component reports the error of its number.
  struct Raise {
    using Why = int;  // the error's number
    PassGuardObject* object;
    [[noreturn]] void operator()(const clientkit::CallFailure&, int number) const { object->report(number); }
  };

  clientkit::ServerLink<schema::IPassword, Raise> password_{kComponentClassId, "Password Table", Raise{this}};
  platform::com::ComPtr<schema::ICvErrorInfo> errorInfo_;
  orin::common::LogFilter trace_{"PassGuard"};
};

}  // namespace suite::passguard
