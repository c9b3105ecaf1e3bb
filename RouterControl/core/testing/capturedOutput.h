#pragma once
// A temporary file that a show command prints into, read back as text.

#include <cstdio>
#include <string>

namespace rc::test {

class CapturedOutput {
 public:
  CapturedOutput() : file_(std::tmpfile()) {}
  ~CapturedOutput() { std::fclose(file_); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  std::FILE* File() const { return file_; }

  // Everything printed so far.
  std::string Text() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string text(16384, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file_));
    return text;
  }

 private:
  std::FILE* file_;
};

}  // namespace rc::test
