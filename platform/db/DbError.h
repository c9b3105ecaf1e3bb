#pragma once

#include <stdexcept>
#include <string>

namespace platform::db {

// A failed SQLite call: the result code and SQLite's own message.
class DbError : public std::runtime_error {
 public:
  DbError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }
  // True when the database was busy or locked longer than the busy time-out allowed.
  bool busy() const;
  // True when the database was opened read-only or the file may not be written.
  bool readOnly() const;

 private:
  int code_;
};

}  // namespace platform::db
