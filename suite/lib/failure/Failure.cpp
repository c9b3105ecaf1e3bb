#include "suite/lib/failure/Failure.h"

#include "suite/schema/errorinfo.capnp.h"

namespace suite::common {

std::optional<std::string> LastErrorText(const std::shared_ptr<platform::com::ProxyCore>& proxy) {
  using namespace platform::com;
  if (!proxy)
    return std::nullopt;
  if (auto text = proxy->takeError())
    return text;
  ComPtr<schema::ICvErrorInfo> info(proxy);
  std::optional<std::string> kept;
  // The failure of this question is not the component's text.
  if (!clientkit::Attempt(
          info, [](auto& c) { return c.getErrorInfoRequest(); },
          [&](auto& r) { kept = std::string(r.getText().cStr()); }))
    return std::nullopt;
  return kept;
}

std::string FailureTextOf(const ServerCheck& check) {
  return ConditionText(check.condition, check.message, check.where);
}

void FailWith(const ServerCheck& check) {
  Fail(FailureTextOf(check));
}

void RaiseWithServerText::operator()(const clientkit::CallFailure& failure, const ServerCheck& check) const {
  std::string all = FailureTextOf(check);
  if (failure.step == clientkit::CallFailure::Step::Create)
    all += failure.reason;
  else if (auto own = LastErrorText(failure.proxy))
    all += *own;
  if (all.size() > kServerTextLimit)
    all.resize(kServerTextLimit);
  throw FailureText(all);
}

void Fail(const std::string& text) {
  throw kj::Exception(kj::Exception::Type::FAILED, __FILE__, __LINE__, kj::heapString(text.c_str()));
}

}  // namespace suite::common
