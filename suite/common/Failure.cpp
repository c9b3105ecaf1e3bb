#include "suite/common/Failure.h"

#include <filesystem>

#include "suite/common/schema/errorinfo.capnp.h"

namespace suite::common {

const char* const kFrameworkStamp = __TIMESTAMP__;

void AssertFailure(std::string_view file, unsigned line, std::string_view condition, const char* message,
                   std::string_view stamp) {
  std::string text;
  if (message)
    text.append(message).append(": ");
  text.append("Condition (").append(condition).append(") failed in file ").append(file);
  text.append("(").append(stamp).append(") on line ").append(std::to_string(line));
  throw FailureText(text);
}

std::string ConditionText(const char* condition, const char* message, const std::source_location& where) {
  try {
    FailCheck(condition, message, where);
  } catch (const FailureText& e) {
    return e.what();
  }
}

void FailCheck(const char* condition, const char* message, const std::source_location& where) {
  AssertFailure(std::filesystem::path(where.file_name()).filename().string(), where.line(), condition, message,
                kFrameworkStamp);
}

std::optional<std::string> LastErrorText(const std::shared_ptr<platform::com::detail::ProxyCore>& proxy) {
  using namespace platform::com;
  if (!proxy)
    return std::nullopt;
  if (auto text = proxy->takeError())
    return text;
  ComPtr<schema::ICvErrorInfo> info(proxy);
  std::optional<std::string> kept;
  HRESULT hr = info.call([](auto& c) { return c.getErrorInfoRequest().send(); },
                         [&](auto& r) { kept = std::string(r.getText().cStr()); });
  // The failure of this question is not the component's text.
  proxy->takeError();
  return SUCCEEDED(hr) ? kept : std::nullopt;
}

void ThrowWithServerText(const std::shared_ptr<platform::com::detail::ProxyCore>& server, const std::string& text) {
  std::string all = text;
  if (auto own = LastErrorText(server))
    all += *own;
  if (all.size() > kServerTextLimit)
    all.resize(kServerTextLimit);
  throw FailureText(all);
}

}  // namespace suite::common
