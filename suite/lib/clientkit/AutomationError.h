#pragma once
// How a control reports a failure to its host: an automation error with a code, a
// description and a help context (always 0). A host's error handler is a catch.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace suite::clientkit {

// Codes a control raises, as hosts test for them.
inline constexpr std::int32_t kInvalidPropertyValue = static_cast<std::int32_t>(0x800A017C);  // error 380
inline constexpr std::int32_t kReadOnlyProperty = static_cast<std::int32_t>(0x800A017F);      // error 383
inline constexpr std::int32_t kOutOfMemory = static_cast<std::int32_t>(0x800A0007);           // error 7
inline constexpr std::int32_t kTypeMismatch = static_cast<std::int32_t>(0x800A000D);          // error 13
inline constexpr std::int32_t kNoSuchMember = static_cast<std::int32_t>(0x800A01B6);          // error 438
inline constexpr std::int32_t kUnspecifiedFailure = static_cast<std::int32_t>(0x80004005);

// What a server answered when a call of it, or the creation of its component, failed: the
// result code and the server's own text (none when it gave none). A control raises its own
// code and text; a caller that reports failures its own way reads the answer here.
struct ServerAnswer {
  std::int32_t result = 0;
  std::optional<std::string> text;
};

// The server whose component could not be made: its link's name ("CommandDeckServer") and
// the component layer's reason ("class ... is not in the class table").
struct UnreachedServer {
  std::string server;
  std::string reason;
};

class AutomationError : public std::runtime_error {
 public:
  AutomationError(std::int32_t code, const std::string& description) : std::runtime_error(description), code_(code) {}
  AutomationError(std::int32_t code, const std::string& description, ServerAnswer answer)
      : std::runtime_error(description), code_(code), answer_(std::move(answer)) {}
  std::int32_t code() const { return code_; }
  const char* description() const { return what(); }
  std::int32_t helpContext() const { return 0; }
  // The server's answer, when this error stands for a failed call or creation.
  const std::optional<ServerAnswer>& server() const { return answer_; }
  // Which server could not be reached, when this error stands for a failed creation.
  const std::optional<UnreachedServer>& unreached() const { return unreached_; }
  AutomationError&& because(UnreachedServer unreached) && {
    unreached_ = std::move(unreached);
    return std::move(*this);
  }

 private:
  std::int32_t code_;
  std::optional<ServerAnswer> answer_;
  std::optional<UnreachedServer> unreached_;
};

// "0x800A017C"
std::string codeText(std::int32_t code);

// The system's text for a failure code, as a control puts it into its own texts;
// "Unknown error 0x...." for a code it has no text for.
std::string systemMessage(std::int32_t code);

}  // namespace suite::clientkit
