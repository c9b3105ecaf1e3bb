#pragma once

#include <cstdint>

namespace orin::common {

// A run-time identity for a table or row object: a number of 65536 or more (so
// above 3) from one process-wide counter, fixed for the object's life and never reused in a run.
// A copy of an object is another object and takes a new number.
class RowIdentity {
 public:
  RowIdentity();
  RowIdentity(const RowIdentity&) : RowIdentity() {}
  RowIdentity& operator=(const RowIdentity&) { return *this; }
  std::int32_t value() const { return value_; }

 private:
  std::int32_t value_;
};

// The number that identifies a row object: 0 for none, otherwise its identity.
template <typename Row>
std::int32_t IRowToLong(const Row* row) {
  return row ? row->Id() : 0;
}

}  // namespace orin::common
