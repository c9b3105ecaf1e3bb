#pragma once
// The suite error table: one record per failure text in the table "TKS Errors" of the
// suite database "TKS Errors", written through the suite data server.

#include <kj/async.h>

#include <functional>
#include <string>

namespace suite::common {

inline constexpr const char* kErrorDatabase = "TKS Errors";
inline constexpr const char* kErrorTable = "TKS Errors";

// Appends one record; true once the row is committed, false when the data server cannot
// be reached or refuses a step (the record is lost). Never throws. Blocks: for tools and
// worker threads, never a server's loop.
bool WriteErrorRecord(const std::string& text);

// On a server's loop: writes the record on the process's record thread, one record at a
// time in order, never blocking the loop; the promise answers whether it was written.
kj::Promise<bool> StartErrorRecord(std::string text);

// A failure text that may reach no client: its error record and, when that cannot be
// written, a line in the process's log. From a server's loop or any other thread.
void ReportFailure(const std::string& text);

// Replaces how this process writes its records (the data server writes its own in
// process, never through a call to itself). Call before the first record.
void SetErrorRecordWriter(std::function<bool(const std::string&)> writer);

}  // namespace suite::common
