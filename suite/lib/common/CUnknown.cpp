#include "suite/lib/common/CUnknown.h"

namespace suite::common {

kj::Promise<bool> CUnknown::SetErrorText(std::string text) {
  errorText_ = text;
  return StartErrorRecord(std::move(text));
}

std::optional<std::string> CUnknown::TakeErrorText() {
  auto text = std::move(errorText_);
  errorText_.reset();
  return text;
}

void AnswerErrorInfo(CUnknown& component, schema::ICvErrorInfo::GetErrorInfoResults::Builder results) {
  using namespace platform::com;
  auto text = component.TakeErrorText();
  if (!text) {
    setStatus(results.initStatus(), E_FAIL, "The component holds no error text");
    return;
  }
  // The length counts the terminating NUL, as the interface always gave it.
  results.setLength(static_cast<std::uint16_t>(std::min<std::size_t>(text->size() + 1, 0xFFFF)));
  results.setText(*text);
  setStatus(results.initStatus(), S_OK);
}

}  // namespace suite::common
