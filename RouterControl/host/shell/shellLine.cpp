#include <cctype>
#include <limits>

#include "RouterControl/host/shell/shell.h"

namespace rtos {

namespace {

constexpr const char* numberTooLarge = "number too large";

// A cursor over one line with the shell's token rules.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  void skipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
      ++at_;
    }
  }
  bool atEnd() {
    skipSpace();
    return at_ >= text_.size();
  }
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool accept(char c) {
    skipSpace();
    if (peek() != c) {
      return false;
    }
    ++at_;
    return true;
  }

  std::string identifier() {
    skipSpace();
    std::size_t start = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) {
      ++at_;
    }
    if (start < text_.size() && std::isdigit(static_cast<unsigned char>(text_[start]))) {
      at_ = start;
      return {};
    }
    return std::string(text_.substr(start, at_ - start));
  }

  // A number, a 'c' character or a "string"; false with `error` set otherwise.
  bool value(ShellValue& out, std::string& error) {
    skipSpace();
    char c = peek();
    if (c == '"') {
      return quoted(out, error);
    }
    if (c == '\'') {
      if (at_ + 2 < text_.size() && text_[at_ + 2] == '\'') {
        out.value = static_cast<std::int64_t>(static_cast<unsigned char>(text_[at_ + 1]));
        at_ += 3;
        return true;
      }
      error = "bad character constant";
      return false;
    }
    bool negative = false;
    if (c == '-') {
      negative = true;
      ++at_;
    }
    int base = 10;
    if (peek() == '0' && at_ + 1 < text_.size() && (text_[at_ + 1] == 'x' || text_[at_ + 1] == 'X')) {
      base = 16;
      at_ += 2;
    }
    std::size_t start = at_;
    // A number fits when it is a 64-bit word read either way: up to 2^64 - 1 as typed (so
    // 0xFFFFFFFFFFFFFFFF is -1), down to -2^63 with a minus sign.
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t magnitude = negative ? std::uint64_t{1} << 63 : largest;
    std::uint64_t number = 0;
    bool tooLarge = false;
    while (at_ < text_.size()) {
      int digit = std::isdigit(static_cast<unsigned char>(text_[at_])) ? text_[at_] - '0'
                  : base == 16 && std::isxdigit(static_cast<unsigned char>(text_[at_]))
                      ? std::tolower(static_cast<unsigned char>(text_[at_])) - 'a' + 10
                      : -1;
      if (digit < 0) {
        break;
      }
      const auto next = static_cast<std::uint64_t>(digit);
      if (number > (magnitude - next) / static_cast<std::uint64_t>(base)) {
        tooLarge = true;
      } else {
        number = number * static_cast<std::uint64_t>(base) + next;
      }
      ++at_;
    }
    if (at_ == start ||
        (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))) {
      error = "syntax error";
      return false;
    }
    if (tooLarge) {
      error = numberTooLarge;
      return false;
    }
    // Negated as an unsigned word: -2^63 has no positive counterpart in 64 signed bits.
    out.value = static_cast<std::int64_t>(negative ? std::uint64_t{0} - number : number);
    return true;
  }

 private:
  bool quoted(ShellValue& out, std::string& error) {
    std::string text;
    ++at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\\' && at_ < text_.size()) {
        char e = text_[at_++];
        c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == '0' ? '\0' : e;
      }
      text += c;
    }
    if (at_ >= text_.size()) {
      error = "unterminated string";
      return false;
    }
    ++at_;
    out.value = std::move(text);
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

ShellLine ShellLine::parse(std::string_view text, std::string* error) {
  ShellLine line;
  std::string reason;
  auto failed = [&](const std::string& why) {
    if (error != nullptr) {
      *error = why;
    }
    return ShellLine{};
  };
  // A number past 64 bits is an argument the line's command or variable refuses: the rest of
  // the line is still read, and a well-formed line keeps its name, without arguments, so that
  // it answers as a refused argument does.
  bool tooLarge = false;
  Scanner scan(text);
  auto value = [&](ShellValue& out) {
    reason.clear();
    if (scan.value(out, reason)) {
      return true;
    }
    if (reason != numberTooLarge) {
      return false;
    }
    tooLarge = true;
    return true;
  };
  if (scan.atEnd() || scan.peek() == '#') {
    return line;
  }
  line.name = scan.identifier();
  if (line.name.empty()) {
    return failed("syntax error");
  }
  if (scan.accept('=')) {
    ShellValue assigned;
    if (!value(assigned)) {
      return failed(reason);
    }
    if (!scan.atEnd()) {
      return failed("syntax error");
    }
    line.assignment = true;
    line.args.push_back(std::move(assigned));
  } else {
    bool parenthesised = scan.accept('(');
    while (!scan.atEnd() && !(parenthesised && scan.peek() == ')')) {
      if (!line.args.empty()) {
        scan.accept(',');
      }
      ShellValue argument;
      if (!value(argument)) {
        return failed(reason);
      }
      line.args.push_back(std::move(argument));
      if (line.args.size() > 10) {
        return failed("too many arguments (at most 10)");
      }
    }
    if (parenthesised && (!scan.accept(')') || !scan.atEnd())) {
      return failed("syntax error");
    }
  }
  if (tooLarge) {
    if (error != nullptr) {
      *error = numberTooLarge;
    }
    line.args.clear();
  }
  return line;
}

}  // namespace rtos
