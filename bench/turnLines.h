#pragma once
// The lines a bench's subscriber process prints for the notifications of one turn of its kj
// loop, written at the turn's end in one write, as a batched relay's reader writes a batch's.

#include <unistd.h>

#include <cstddef>
#include <string>

#include <kj/async.h>

namespace bench {

// Writes all of `text` to `fd`; the process ends when the reader has gone.
inline void WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const auto n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0)
      ::_exit(0);
    done += static_cast<std::size_t>(n);
  }
}

// A sink appends its line to the turn's (open()); the first to open it this turn has them
// written when the loop's turn ends. Lives on the loop's thread.
class TurnLines {
 public:
  explicit TurnLines(int fd) : fd_(fd) {}

  std::string& open() {
    if (!writing_) {
      writing_ = true;
      write_ = kj::evalLast([this] {
                 writing_ = false;
                 WriteAll(fd_, lines_);
                 lines_.clear();
               }).eagerlyEvaluate(nullptr);
    }
    return lines_;
  }

 private:
  int fd_;
  std::string lines_;
  bool writing_ = false;
  kj::Promise<void> write_ = nullptr;
};

}  // namespace bench
