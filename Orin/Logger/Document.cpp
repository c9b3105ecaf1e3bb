#include "Orin/Logger/Document.h"

#include <charconv>
#include <fstream>
#include <stdexcept>

#include "Orin/Logger/DateTimeText.h"
#include "Orin/Logger/TraceLines.h"
#include "Orin/Logger/Utility.h"
#include "platform/ui/services/UiServices.h"

namespace orin::logger {

Document::Document() : timeStamp_(clock().now()) {}

const Message& Document::Item(std::size_t n) const {
  if (n < 1 || n > messages_.size())
    throw std::out_of_range("message index out of range");
  return *messages_[n - 1];
}

void Document::AddMessage(const std::string& text, const std::string& component, Icons icon) {
  auto message = std::make_shared<Message>();
  message->SetText(EscapeLineBreaks(text));
  message->SetComponent(component);
  message->SetIcon(icon);
  message->SetCallStack(stack_.Clone());
  messages_.push_back(std::move(message));
}

void Document::StartTimer(const std::string& name) {
  timers_[name] = static_cast<float>(clock().now().secondsSinceMidnight);
}

void Document::StopTimer(const std::string& name, const std::string& label, const std::string& component, Icons icon) {
  auto timer = timers_.find(name);
  if (timer == timers_.end())
    return;
  float elapsed = static_cast<float>(clock().now().secondsSinceMidnight) - timer->second;
  timers_.erase(timer);
  AddMessage(label + " - " + FormatElapsed(elapsed), component, icon);
}

bool Document::Save(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    platform::ui::services().messageBox(
        {"The log file cannot be created because the Path does not exist.", "", platform::ui::Buttons::Ok});
    return false;
  }
  out.exceptions(std::ios::badbit | std::ios::failbit);
  writeLine(out, "[General]");
  writeLine(out, "Name=" + name_);
  writeLine(out, "TimeStamp=" + formatDateTime(timeStamp_));
  writeLine(out, "Messages=" + std::to_string(messages_.size()));
  writeLine(out, "");
  std::size_t i = 0;  // wide: a trace may hold far more than 32767 messages
  for (const auto& message : messages_) {
    writeLine(out, "[Message" + std::to_string(++i) + "]");
    message->Write(out);
    writeLine(out, "");
  }
  out.flush();
  return true;
}

bool Document::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return false;
  std::string line;
  if (!readLine(in, line) || !readLine(in, line))
    return false;
  name_ = ValueOf(line);
  if (!readLine(in, line))
    return false;
  auto stamp = parseDateTime(ValueOf(line));
  if (!stamp)
    return false;
  timeStamp_ = *stamp;
  if (!readLine(in, line))
    return false;
  auto countText = ValueOf(line);
  std::int32_t count = 0;
  auto [end, ec] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
  if (ec != std::errc() || end != countText.data() + countText.size() || count < 0)
    return false;
  if (!readLine(in, line))
    return false;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!readLine(in, line))
      return false;
    auto message = std::make_shared<Message>();
    if (!message->Read(in))
      return false;
    messages_.push_back(std::move(message));
  }
  return true;
}

}  // namespace orin::logger
