#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "Orin/Logger/CallStack.h"
#include "Orin/Logger/Clock.h"
#include "Orin/Logger/Icons.h"

namespace orin::logger {

// One message of a trace. Made by the trace Document; read-only for clients.
class Message {
 public:
  // Stamped with the clock's current date and reading.
  Message();

  const std::string& Text() const { return text_; }
  const std::string& Component() const { return component_; }
  Icons Icon() const { return icon_; }
  // The call stack when the message was added; an empty stack when it had none.
  const CallStack& GetCallStack() const;
  // The short date, "HH:mm:ss" and the hundredths of the clock reading: "12/15/2026 18:04:43.37".
  std::string Time() const;
  const LocalTime& Date() const { return date_; }
  float Timer() const { return timer_; }

  void SetText(std::string text) { text_ = std::move(text); }
  void SetComponent(std::string component) { component_ = std::move(component); }
  void SetIcon(Icons icon) { icon_ = icon; }
  void SetCallStack(std::shared_ptr<const CallStack> stack) { stack_ = std::move(stack); }

  // Lines "Component=" to the call stack of one message section.
  void Write(std::ostream& out) const;
  // False when a value does not convert or the file ends early.
  bool Read(std::istream& in);

 private:
  std::string text_;
  std::string component_;
  Icons icon_ = Icon_None;
  LocalTime date_;
  float timer_ = 0;
  std::shared_ptr<const CallStack> stack_;
};

}  // namespace orin::logger
