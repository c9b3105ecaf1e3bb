#include <cctype>

#include "RouterControl/host/shell/shell.h"

namespace rtos {

namespace {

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
    std::uint64_t number = 0;
    while (at_ < text_.size()) {
      int digit = std::isdigit(static_cast<unsigned char>(text_[at_])) ? text_[at_] - '0'
                  : base == 16 && std::isxdigit(static_cast<unsigned char>(text_[at_]))
                      ? std::tolower(static_cast<unsigned char>(text_[at_])) - 'a' + 10
                      : -1;
      if (digit < 0) {
        break;
      }
      number = number * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
      ++at_;
    }
    if (at_ == start ||
        (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))) {
      error = "syntax error";
      return false;
    }
    auto value = static_cast<std::int64_t>(number);
    out.value = negative ? -value : value;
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
  Scanner scan(text);
  if (scan.atEnd() || scan.peek() == '#') {
    return line;
  }
  line.name = scan.identifier();
  if (line.name.empty()) {
    return failed("syntax error");
  }
  if (scan.accept('=')) {
    ShellValue value;
    if (!scan.value(value, reason) || !scan.atEnd()) {
      return failed(reason.empty() ? "syntax error" : reason);
    }
    line.assignment = true;
    line.args.push_back(std::move(value));
    return line;
  }
  bool parenthesised = scan.accept('(');
  while (!scan.atEnd() && !(parenthesised && scan.peek() == ')')) {
    if (!line.args.empty()) {
      scan.accept(',');
    }
    ShellValue value;
    if (!scan.value(value, reason)) {
      return failed(reason);
    }
    line.args.push_back(std::move(value));
    if (line.args.size() > 10) {
      return failed("too many arguments (at most 10)");
    }
  }
  if (parenthesised && (!scan.accept(')') || !scan.atEnd())) {
    return failed("syntax error");
  }
  return line;
}

}  // namespace rtos
