#pragma once
// The board's time zone and the host's set apart until the end of the scope: a time the board
// shows in the host's zone instead of its own then shows a different hour, and often a
// different day. Both zones are put back at the end.

#include <time.h>

#include <cstdlib>
#include <string>

#include "RouterControl/core/time/localTime.h"

namespace rc::test {

class BoardZone {
 public:
  explicit BoardZone(const char* board, const char* host = "JST-9") {
    const char* saved = std::getenv("TZ");
    hadHostZone_ = saved != nullptr;
    if (hadHostZone_)
      savedHostZone_ = saved;
    ::setenv("TZ", host, 1);
    ::tzset();
    ok_ = LocalTime::SetZone(board);
  }
  ~BoardZone() {
    LocalTime::SetZone("UTC::0");
    if (hadHostZone_)
      ::setenv("TZ", savedHostZone_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  BoardZone(const BoardZone&) = delete;
  BoardZone& operator=(const BoardZone&) = delete;
  // False when the board's zone text was refused.
  bool Ok() const { return ok_; }

 private:
  bool hadHostZone_ = false, ok_ = false;
  std::string savedHostZone_;
};

}  // namespace rc::test
