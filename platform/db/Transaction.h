#pragma once

#include "platform/db/Database.h"

namespace platform::db {

// RAII transaction: begun at construction, rolled back unless commit() was called.
// Immediate transactions take the write lock at once, so two writers never
// deadlock upgrading from a read.
class Transaction {
 public:
  enum class Kind { Deferred, Immediate };
  explicit Transaction(Database& db, Kind kind = Kind::Immediate);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void commit();

 private:
  Database& db_;
  bool open_ = true;
};

}  // namespace platform::db
