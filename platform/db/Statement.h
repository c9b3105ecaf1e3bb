#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace platform::db {

// A prepared statement. Parameters are numbered from 1; columns from 0.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Statement(Statement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::string_view text);
  Statement& bindDouble(int index, double value);
  Statement& bindBlob(int index, std::string_view bytes);
  Statement& bindNull(int index);

  // Steps once: true when a row is ready, false when the statement is done.
  bool step();
  // Runs a statement that returns no rows.
  void run() {
    while (step()) {
    }
  }
  // Rewinds and clears the bindings so the statement can run again.
  void reset();

  bool isNull(int column) const;
  std::int64_t integer(int column) const;
  std::string text(int column) const;
  // The first column of the first row, when there is one.
  std::optional<std::int64_t> singleInteger();

 private:
  void check(int rc) const;
  sqlite3_stmt* stmt_;
};

}  // namespace platform::db
