#pragma once
// The target shell's registry: named commands and named integer variables, in place
// of symbol-table lookups. A line is "name", "name arg, arg ..." or "name(arg, ...)"
// with up to ten arguments (decimal, 0x hex, negative numbers, 'c' characters and
// "quoted strings" with \n \t \" \\ escapes), "name = value" assigns a variable and
// "name" alone shows it. After a command the shell prints "value = N = 0xN"; a refused
// argument (one that does not fit its parameter, or a number past 64 bits) prints why
// and "value = -1 = 0xffffffff".
// Commands write to the caller's output (shellPrintf, ShellCall::out) and may read the
// operator's answers from the same stream (ShellCall::readLine). Thread-safe.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "RouterControl/host/kernel/rtosTypes.h"

namespace rtos {

struct ShellValue {
  std::variant<std::int64_t, std::string> value;

  bool isText() const { return std::holds_alternative<std::string>(value); }
  std::int64_t number() const;  // 0 for text
  const char* text() const;     // null for a number
};

// One command invocation: its arguments and the caller's streams.
class ShellCall {
 public:
  ShellCall(std::vector<ShellValue> args, std::FILE* out, std::function<bool(std::string&)> readLine);

  std::size_t count() const { return args_.size(); }
  // Argument i as a number (0 when absent or text) / as text (null when absent or a number).
  std::int64_t number(std::size_t i) const;
  const char* text(std::size_t i) const;

  std::FILE* out() const { return out_; }
  // The operator's next line from the caller's stream, without its line end; false at end.
  bool readLine(std::string& line) const;

  // For a command that ends the board: once this command's answer is written, every session of
  // the shell ends (none prints its prompt or reads another line), and then `then` runs.
  void endSessions(std::function<void()> then) { endSessions_ = std::move(then); }
  const std::function<void()>& endsSessions() const { return endSessions_; }

 private:
  std::vector<ShellValue> args_;
  std::FILE* out_;
  std::function<bool(std::string&)> readLine_;
  std::function<void()> endSessions_;
};

using ShellCommand = std::function<int(ShellCall&)>;

namespace detail {
template <typename T>
T shellArgument(const ShellCall& call, std::size_t i) {
  if constexpr (std::is_same_v<T, const char*>) {
    return call.text(i);
  } else {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "shell arguments are integers or strings");
    return static_cast<T>(call.number(i));
  }
}

// True when argument i can be passed as a T: an integer parameter takes a number that fits
// its width (signed or unsigned, as the OS shell passed machine words: -1 and 0xFFFFFFFF
// both fit 32 bits), a text parameter takes a "quoted string" or 0 for none. A missing
// argument always fits (it passes 0 or null). Otherwise `why` says what is wrong.
template <typename T>
bool shellArgumentFits(const ShellCall& call, std::size_t i, std::string* why) {
  if (i >= call.count()) {
    return true;
  }
  const std::string position = "argument " + std::to_string(i + 1);
  if constexpr (std::is_same_v<T, const char*>) {
    if (call.text(i) == nullptr && call.number(i) != 0) {
      *why = position + " must be a \"quoted string\"";
      return false;
    }
  } else {
    if (call.text(i) != nullptr) {
      *why = position + " must be a number, not \"" + call.text(i) + "\"";
      return false;
    }
    constexpr std::size_t bits = sizeof(T) * 8;
    if constexpr (bits < 64) {
      const std::int64_t value = call.number(i);
      const std::int64_t low = -(std::int64_t{1} << (bits - 1));
      const std::int64_t high = (std::int64_t{1} << bits) - 1;
      if (value < low || value > high) {
        *why = position + " (" + std::to_string(value) + ") does not fit " + std::to_string(bits) + " bits";
        return false;
      }
    }
  }
  return true;
}
}  // namespace detail

class Shell {
 public:
  static Shell& instance();

  // Registers (or replaces) a command; `help` is its one-line description.
  void addCommand(const std::string& name, const std::string& help, ShellCommand command);

  // Registers a plain function of integer and const char* parameters (at most ten);
  // missing arguments pass 0 / null, as the OS shell did. More words than the function has
  // parameters are refused (value -1) and the function does not run.
  template <typename R, typename... P>
  void addFunction(const std::string& name, const std::string& help, R (*function)(P...)) {
    static_assert(sizeof...(P) <= 10, "at most ten shell arguments");
    addCommand(name, help, [name, help, function](ShellCall& call) {
      if (call.count() > sizeof...(P)) {
        refuseWords(call, name, help, sizeof...(P));
        return -1;
      }
      return invoke(call, function, std::index_sequence_for<P...>{});
    });
  }

  // Registers a function that acts on every word it is given (a take, a write, a setting):
  // a line with fewer than `required` words, or more than the function's parameters, prints
  // "usage: <usage>", answers -1 and runs nothing, where a missing word would otherwise pass 0.
  template <typename R, typename... P>
  void addFunction(const std::string& name, const std::string& help, R (*function)(P...), std::size_t required,
                   const std::string& usage) {
    static_assert(sizeof...(P) <= 10, "at most ten shell arguments");
    addCommand(name, help, [required, usage, function](ShellCall& call) {
      if (call.count() < required || call.count() > sizeof...(P)) {
        std::fprintf(call.out(), "usage: %s\n", usage.c_str());
        return -1;
      }
      return invoke(call, function, std::index_sequence_for<P...>{});
    });
  }

  // Registers a 32-bit integer variable; the variable must outlive the registry entry.
  void addVariable(const std::string& name, std::int32_t* variable);
  void addVariable(const std::string& name, std::uint32_t* variable);

  void remove(const std::string& name);
  bool has(const std::string& name) const;

  // Executes one line with output to `out`; returns false when the line was not
  // understood or names nothing (the reason is printed to `out`).
  bool execute(std::string_view line, std::FILE* out, const std::function<bool(std::string&)>& readLine = {});

  // Reads lines from `in` and executes them until end of input, printing the prompt
  // (shellPromptSet) when `prompt` is set. Returns at end of input. `waiting`, when given, hears
  // true as the session starts waiting for a line (at the prompt or inside a command) and false
  // once the line or the end has come.
  void serve(std::FILE* in, std::FILE* out, bool prompt, const std::function<void(bool)>& waiting = {});

  // "name   help" lines of every command, sorted by name.
  void printHelp(std::FILE* out) const;
  // The help line of the command or variable `name`; false (said on `out`) when there is none.
  bool printHelp(const char* name, std::FILE* out) const;

 private:
  Shell();
  // Says that `call` gave more words than the command `name` (described by `help`) takes.
  static void refuseWords(const ShellCall& call, const std::string& name, const std::string& help,
                          std::size_t takes);
  template <typename R, typename... P, std::size_t... I>
  static int invoke(ShellCall& call, R (*function)(P...), std::index_sequence<I...>) {
    std::string why;
    if (!(detail::shellArgumentFits<P>(call, I, &why) && ...)) {
      std::fprintf(call.out(), "%s\n", why.c_str());
      return -1;
    }
    if constexpr (std::is_void_v<R>) {
      function(detail::shellArgument<P>(call, I)...);
      return 0;
    } else if constexpr (std::is_pointer_v<R>) {
      return static_cast<int>(reinterpret_cast<std::intptr_t>(function(detail::shellArgument<P>(call, I)...)));
    } else {
      return static_cast<int>(function(detail::shellArgument<P>(call, I)...));
    }
  }

  struct Entry;
  struct Registry;
  Registry* registry_;
};

// Parses a shell line into name, arguments and assignment; used by Shell::execute.
struct ShellLine {
  std::string name;
  bool assignment = false;  // "name = value"
  std::vector<ShellValue> args;

  // Empty name with `error` set when the line is malformed; an empty line gives an
  // empty name and no error. A well-formed line with a number that does not fit 64 bits
  // (above 2^64 - 1, or below -2^63) keeps its name but no arguments, with `error` set to
  // "number too large".
  static ShellLine parse(std::string_view line, std::string* error);
};

// printf to the output of the shell session that runs the calling thread's command
// (standard output outside a command).
int shellPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether the operator typed something on the input of the shell session that runs the
// calling thread's command; the line typed is consumed. False outside a session.
bool shellKeyTyped();

// Whether the input of the shell session that runs the calling thread's command is a terminal,
// where an operator answers a command's question; a script's or a socket's next line is the
// script's next command. False outside a session.
bool shellInputIsTerminal();

// The prompt the shell prints before each line when prompting ("-> " at start); the
// text is copied. shellPrompt returns a copy of the current one.
void shellPromptSet(const char* prompt);
// True once a command has ended the shell's sessions (ShellCall::endSessions).
bool shellSessionsEnded();
std::string shellPrompt();
std::FILE* shellOutput();

}  // namespace rtos
