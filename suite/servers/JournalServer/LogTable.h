#pragma once
// One event table of the open event-log database and its subscription to the status
// server that fills it: each notification becomes one row, committed before the
// notification is answered. A write that fails answers the notification with a failure and
// leaves no row.
//
// Lives on the server's loop. The sink handed to the status server is a small object of
// its own; when the server lets it go while the table lives (it fell behind, or its
// connection broke), the table's `onLost` runs on the loop.

#include <kj/async.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/com/activation/AsyncInstance.h"
#include "platform/db/Database.h"
#include "suite/servers/JournalServer/LogSettings.h"

namespace suite::journal {

// The columns of an event table after `Date/Time` and `Milliseconds`: whole numbers, then
// at most one byte column.
struct EventLayout {
  TableKind kind;
  const char* name;
  std::vector<const char*> numbers;
  const char* bytes;  // nullptr: none
};
const EventLayout& LayoutOf(TableKind kind);

namespace detail {
class TableSink;
}

class LogTable {
 public:
  // Creates the table in `db` when it is missing (an existing one is used unchanged).
  // Throws platform::db::DbError.
  LogTable(platform::db::Database& db, TableKind kind);
  ~LogTable();
  LogTable(const LogTable&) = delete;
  LogTable& operator=(const LogTable&) = delete;

  TableKind kind() const { return kind_; }
  const char* name() const { return LayoutOf(kind_).name; }

  // Appends one row in a transaction of its own: the event's time (a file time), the whole
  // numbers in column order and the bytes. Throws platform::db::DbError (nothing written).
  void Append(std::uint64_t fileTime, const std::vector<std::int64_t>& numbers, std::string_view bytes = {});

  // Creates the status server's component and subscribes; the promise fails with the
  // failure text (nothing stays subscribed). `boardKindMask` is for the board table.
  kj::Promise<void> Subscribe(std::uint16_t boardKindMask);
  bool subscribed() const { return cookie_ != -1; }
  // Subscribes again after the subscription was lost: a failure (the status server being
  // restarted, say) is tried again after 1 s, then 2 s, up to a minute apart, while the
  // table lives.
  void SubscribeAgain(std::uint16_t boardKindMask);

  // Runs on the loop when the status server let the sink go while the table lived.
  std::function<void(LogTable&)> onLost;

  // Rows written, and the transactions that committed them.
  std::uint64_t rows() const { return rows_; }
  std::uint64_t transactions() const { return transactions_; }

 private:
  friend class detail::TableSink;
  void SinkGone();
  void Unsubscribe();

  platform::db::Database& db_;
  TableKind kind_;
  platform::db::Statement insert_;
  std::uint64_t rows_ = 0, transactions_ = 0;
  std::uint16_t boardKindMask_ = 0;
  detail::TableSink* sink_ = nullptr;
  std::int32_t cookie_ = -1;
  kj::Own<platform::com::ClientConnection> connection_;
  std::function<kj::Promise<void>(std::int32_t cookie)> unadvise_;
  // Whether the table still lives, for work the loop runs later.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // The subscription being taken up again; cancelled with the table (destroyed first).
  kj::Maybe<kj::Promise<void>> again_;
};

}  // namespace suite::journal
