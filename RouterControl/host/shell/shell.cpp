#include "RouterControl/host/shell/shell.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"

namespace rtos {

namespace {

// A name the operator typed, as it is echoed: a pasted megabyte is not shown back whole.
std::string shownName(std::string_view name) {
  return shownText(name, 64);
}

// The answer after a line: the result as a 32-bit word.
void printValue(std::FILE* out, std::int64_t result) {
  auto value = static_cast<std::int32_t>(result);
  std::fprintf(out, "value = %d = 0x%x\n", value, static_cast<std::uint32_t>(value));
  std::fflush(out);
}
}  // namespace

std::int64_t ShellValue::number() const {
  return isText() ? 0 : std::get<std::int64_t>(value);
}

const char* ShellValue::text() const {
  return isText() ? std::get<std::string>(value).c_str() : nullptr;
}

ShellCall::ShellCall(std::vector<ShellValue> args, std::FILE* out, std::function<bool(std::string&)> readLine)
    : args_(std::move(args)), out_(out), readLine_(std::move(readLine)) {}

std::int64_t ShellCall::number(std::size_t i) const {
  return i < args_.size() ? args_[i].number() : 0;
}

const char* ShellCall::text(std::size_t i) const {
  return i < args_.size() ? args_[i].text() : nullptr;
}

bool ShellCall::readLine(std::string& line) const {
  return readLine_ && readLine_(line);
}

struct Shell::Entry {
  std::string help;
  ShellCommand command;  // empty for a variable
  std::int32_t* signedVariable = nullptr;
  std::uint32_t* unsignedVariable = nullptr;
};

struct Shell::Registry {
  mutable std::mutex mutex;  // guards entries
  std::map<std::string, Entry> entries;
};

Shell::Shell() : registry_(new Registry) {
  addCommand("help", "list the shell's commands and variables; help \"name\": that one", [this](ShellCall& call) {
    if (call.count() == 0) {
      printHelp(call.out());
      return 0;
    }
    return printHelp(call.text(0), call.out()) ? 0 : -1;
  });
}

void Shell::refuseWords(const ShellCall& call, const std::string& name, const std::string& help,
                        std::size_t takes) {
  // A help line that begins with the command's name gives its words before the colon.
  const std::size_t colon = help.find(':');
  if (help.starts_with(name + " ") && colon != std::string::npos) {
    std::fprintf(call.out(), "usage: %s\n", help.substr(0, colon).c_str());
    return;
  }
  const std::string words = takes == 0 ? "no words" : takes == 1 ? "1 word" : std::to_string(takes) + " words";
  std::fprintf(call.out(), "%s takes %s, not %zu (help \"%s\" says what it does)\n", name.c_str(), words.c_str(),
               call.count(), name.c_str());
}

Shell& Shell::instance() {
  static auto* shell = new Shell;  // lives for the whole run
  return *shell;
}

void Shell::addCommand(const std::string& name, const std::string& help, ShellCommand command) {
  std::lock_guard lock(registry_->mutex);
  registry_->entries[name] = Entry{help, std::move(command)};
}

void Shell::addVariable(const std::string& name, std::int32_t* variable) {
  std::lock_guard lock(registry_->mutex);
  registry_->entries[name] = Entry{"", {}, variable, nullptr};
}

void Shell::addVariable(const std::string& name, std::uint32_t* variable) {
  std::lock_guard lock(registry_->mutex);
  registry_->entries[name] = Entry{"", {}, nullptr, variable};
}

void Shell::remove(const std::string& name) {
  std::lock_guard lock(registry_->mutex);
  registry_->entries.erase(name);
}

bool Shell::has(const std::string& name) const {
  std::lock_guard lock(registry_->mutex);
  return registry_->entries.count(name) != 0;
}

void Shell::printHelp(std::FILE* out) const {
  std::lock_guard lock(registry_->mutex);
  std::fprintf(out, "Commands:\n");
  for (const auto& [name, entry] : registry_->entries) {
    if (entry.command) {
      std::fprintf(out, "  %-20s %s\n", name.c_str(), entry.help.c_str());
    }
  }
  std::fprintf(out, "Variables:\n");
  for (const auto& [name, entry] : registry_->entries) {
    if (!entry.command) {
      std::fprintf(out, "  %s\n", name.c_str());
    }
  }
}

bool Shell::printHelp(const char* name, std::FILE* out) const {
  if (name == nullptr) {
    std::fprintf(out, "help: name a command or variable, as help \"date\"\n");
    return false;
  }
  std::lock_guard lock(registry_->mutex);
  const auto at = registry_->entries.find(name);
  if (at == registry_->entries.end()) {
    std::fprintf(out, "help: no command or variable %s\n", shownName(name).c_str());
    return false;
  }
  if (at->second.command) {
    std::fprintf(out, "  %-20s %s\n", name, at->second.help.c_str());
  } else {
    std::fprintf(out, "  %s (a variable)\n", name);
  }
  return true;
}

namespace {
// Set once a command has ended every session (ShellCall::endSessions).
std::atomic<bool> sessionsEnded{false};

// Whether `in` has a whole line in its buffer, read from its descriptor already.
bool lineHeld(std::FILE* in) {
  const char* from = in->_IO_read_ptr;
  const char* to = in->_IO_read_end;
  return from != nullptr && from < to && std::memchr(from, '\n', static_cast<std::size_t>(to - from)) != nullptr;
}
}  // namespace

bool Shell::execute(std::string_view text, std::FILE* out, const std::function<bool(std::string&)>& readLine) {
  std::string error;
  ShellLine line = ShellLine::parse(text, &error);
  if (line.name.empty()) {
    if (!error.empty()) {
      std::fprintf(out, "%s\n", error.c_str());
    }
    return error.empty();
  }
  if (!error.empty()) {  // the line names something but refuses an argument
    std::fprintf(out, "%s\n", error.c_str());
    printValue(out, -1);
    return false;
  }
  Entry entry;
  {
    std::lock_guard lock(registry_->mutex);
    auto at = registry_->entries.find(line.name);
    if (at == registry_->entries.end()) {
      std::fprintf(out, "undefined symbol: %s\n", shownName(line.name).c_str());
      return false;
    }
    entry = at->second;
  }
  std::int64_t result = 0;
  std::function<void()> endSessions;
  if (entry.command) {
    if (line.assignment) {
      std::fprintf(out, "%s is a command, not a variable\n", line.name.c_str());
      return false;
    }
    ShellCall call(std::move(line.args), out, readLine);
    std::FILE*& sessionOutput = detail::taskContext().sessionOutput;
    std::FILE* outer = sessionOutput;
    sessionOutput = out;
    CommandPacing pacing;
    result = entry.command(call);
    sessionOutput = outer;
    endSessions = call.endsSessions();
  } else {
    if (!line.assignment && !line.args.empty()) {
      std::fprintf(out, "%s is a variable, not a command\n", line.name.c_str());
      return false;
    }
    if (line.assignment && line.args[0].isText()) {
      std::fprintf(out, "%s takes a number\n", line.name.c_str());
      return false;
    }
    std::lock_guard lock(registry_->mutex);  // assignments and reads of one variable do not interleave
    if (line.assignment) {
      if (entry.signedVariable != nullptr) {
        *entry.signedVariable = static_cast<std::int32_t>(line.args[0].number());
      } else {
        *entry.unsignedVariable = static_cast<std::uint32_t>(line.args[0].number());
      }
    }
    result = entry.signedVariable != nullptr ? *entry.signedVariable : *entry.unsignedVariable;
    std::fprintf(out, "%s = ", line.name.c_str());
  }
  printValue(out, result);
  if (endSessions) {
    // The answer is the session's last line: it is out before the board ends, and no prompt
    // follows it in any session.
    std::fflush(out);
    sessionsEnded = true;
    endSessions();
  }
  return true;
}

void Shell::serve(std::FILE* in, std::FILE* out, bool prompt, const std::function<void(bool)>& waiting) {
  // Told once as the wait for a line begins (before the prompt, which shows it has begun) and once
  // as it ends.
  bool waits = false;
  auto wait = [&waiting, &waits](bool now) {
    if (waiting && waits != now)
      waiting(now);
    waits = now;
  };
  auto readLine = [in, &wait](std::string& line) {
    char* buffer = nullptr;
    std::size_t size = 0;
    ssize_t length;
    wait(true);
    if (lineHeld(in)) {
      // A line the stream holds already (a script's next command) is read with the processor
      // kept: the clock moves on only once that command has run or waits itself, never while
      // the task is between the two commands for as long as the wall clock makes it.
      length = ::getline(&buffer, &size, in);
    } else {
      ExternalWait external;  // the operator's typing is no work the virtual clock waits for
      length = ::getline(&buffer, &size, in);
    }
    wait(false);
    if (length < 0) {
      std::free(buffer);
      return false;
    }
    line.assign(buffer, static_cast<std::size_t>(length));
    std::free(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
      line.pop_back();
    }
    return true;
  };
  // A command's question reads the same input. A Ctrl-D there ends the answer, not the session:
  // a terminal reads on after it, where the end of a script's or a socket's input stays the end.
  auto answer = [in, &readLine](std::string& line) {
    if (readLine(line))
      return true;
    if (::isatty(::fileno(in)) != 0)
      std::clearerr(in);
    return false;
  };
  std::string line;
  std::FILE*& sessionInput = detail::taskContext().sessionInput;
  std::FILE* outerInput = sessionInput;
  sessionInput = in;
  struct Restore {
    std::FILE*& input;
    std::FILE* outer;
    ~Restore() { input = outer; }
  } restore{sessionInput, outerInput};
  for (;;) {
    if (sessionsEnded)
      return;
    wait(true);
    if (prompt) {
      std::fputs(shellPrompt().c_str(), out);
      std::fflush(out);
    }
    if (!readLine(line)) {
      return;
    }
    execute(line, out, answer);
    std::fflush(out);
  }
}

bool shellKeyTyped() {
  std::FILE* in = detail::taskContext().sessionInput;
  if (in == nullptr)
    return false;
  // What the stream already buffered counts as typed, then what waits on its descriptor.
  bool typed = in->_IO_read_ptr < in->_IO_read_end;
  if (!typed) {
    pollfd p{::fileno(in), POLLIN, 0};
    typed = ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
  }
  if (typed) {
    char* buffer = nullptr;
    std::size_t size = 0;
    if (::getline(&buffer, &size, in) < 0)
      std::clearerr(in);
    std::free(buffer);
  }
  return typed;
}

bool shellInputIsTerminal() {
  std::FILE* in = detail::taskContext().sessionInput;
  return in != nullptr && ::isatty(::fileno(in)) != 0;
}

namespace {
std::mutex promptMutex;
std::string& promptText() {  // guarded by promptMutex
  static auto* text = new std::string("-> ");
  return *text;
}
}  // namespace

void shellPromptSet(const char* prompt) {
  std::lock_guard lock(promptMutex);
  promptText() = prompt != nullptr ? prompt : "";
}

bool shellSessionsEnded() {
  return sessionsEnded;
}

std::string shellPrompt() {
  std::lock_guard lock(promptMutex);
  return promptText();
}

std::FILE* shellOutput() {
  std::FILE* out = detail::taskContext().sessionOutput;
  return out != nullptr ? out : stdout;
}

int shellPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(shellOutput(), format, args);
  va_end(args);
  return n;
}

}  // namespace rtos
