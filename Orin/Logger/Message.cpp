#include "Orin/Logger/Message.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "Orin/Logger/DateTimeText.h"
#include "Orin/Logger/TraceLines.h"
#include "Orin/Logger/Utility.h"

namespace orin::logger {

Message::Message() {
  date_ = clock().now();
  timer_ = static_cast<float>(date_.secondsSinceMidnight);
}

const CallStack& Message::GetCallStack() const {
  static const CallStack empty;
  return stack_ ? *stack_ : empty;
}

std::string Message::Time() const {
  char text[48];
  auto hundredths = static_cast<long>(std::nearbyint((timer_ - std::trunc(timer_)) * 100.0f));
  std::snprintf(text, sizeof text, " %02d:%02d:%02d.%02ld", date_.hour, date_.minute, date_.second, hundredths);
  return formatShortDate(date_) + text;
}

void Message::Write(std::ostream& out) const {
  char timer[48];
  std::snprintf(timer, sizeof timer, "%.2f", static_cast<double>(timer_));
  writeLine(out, "Component=" + component_);
  writeLine(out, "Icon=" + std::to_string(static_cast<int>(icon_)));
  writeLine(out, "Date=" + formatDateTime(date_));
  writeLine(out, std::string("Timer=") + timer);
  writeLine(out, "Text=" + text_);
  writeLine(out, "");
  GetCallStack().Write(out);
}

namespace {

template <typename T>
bool number(const std::string& text, T& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool Message::Read(std::istream& in) {
  std::string line;
  if (!readLine(in, line))
    return false;
  component_ = ValueOf(line);
  int icon = 0;
  if (!readLine(in, line) || !number(ValueOf(line), icon) || icon < -32768 || icon > 32767)
    return false;
  icon_ = static_cast<Icons>(icon);
  if (!readLine(in, line))
    return false;
  auto date = parseDateTime(ValueOf(line));
  if (!date)
    return false;
  date_ = *date;
  // The timer is seconds since midnight: "inf" and "nan" are no time of day.
  if (!readLine(in, line) || !number(ValueOf(line), timer_) || !std::isfinite(timer_))
    return false;
  if (!readLine(in, line))
    return false;
  text_ = ValueOf(line);
  if (!readLine(in, line))
    return false;
  auto stack = std::make_shared<CallStack>();
  stack->Read(in);
  stack_ = std::move(stack);
  return true;
}

}  // namespace orin::logger
