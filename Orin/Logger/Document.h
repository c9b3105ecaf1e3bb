#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Orin/Logger/CallStack.h"
#include "Orin/Logger/Clock.h"
#include "Orin/Logger/Icons.h"
#include "Orin/Logger/Message.h"

namespace orin::logger {

// The trace itself: messages in the order added, the live call stack and the
// running timers. Internal to the library; Builder and Interrogator wrap it.
// Not thread-safe.
class Document {
 public:
  Document();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const LocalTime& TimeStamp() const { return timeStamp_; }
  std::size_t Count() const { return messages_.size(); }
  // Message n, 1-based; n outside 1..Count() throws std::out_of_range.
  const Message& Item(std::size_t n) const;
  const std::vector<std::shared_ptr<const Message>>& Messages() const { return messages_; }
  const CallStack& LiveCallStack() const { return stack_; }

  void AddMessage(const std::string& text, const std::string& component, Icons icon);
  void StepIn(std::string entry) { stack_.Push(std::move(entry)); }
  void StepOut(const std::string& entry) { stack_.PopTo(entry); }
  void StartTimer(const std::string& name);
  void StopTimer(const std::string& name, const std::string& label, const std::string& component, Icons icon);

  // Writes the trace file. When the file cannot be created, tells the user
  // "The log file cannot be created because the Path does not exist." and returns
  // false; a failure while writing throws std::ios_base::failure.
  bool Save(const std::filesystem::path& file) const;
  // Reads a trace file; false on any failure, keeping the messages read until then.
  bool Load(const std::filesystem::path& file);

 private:
  std::string name_;
  LocalTime timeStamp_;
  CallStack stack_;
  std::vector<std::shared_ptr<const Message>> messages_;
  std::map<std::string, float> timers_;
};

}  // namespace orin::logger
