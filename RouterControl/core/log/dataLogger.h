#pragma once
// A developer's instrument: rows of six numbers, each stamped with the video clock, written
// as text to a file on the auxiliary disk so a quantity can be traced over time. Started
// and stopped from the shell (startDataLogger, stopDataLogger); code that traces something
// calls Log.
//
// Not synchronised: meant for one tracing caller at a time.

#include <cstdint>
#include <cstdio>

namespace rc {

class DataLogger {
 public:
  enum DataType { SIGNED = 0, UNSIGNED = 1 };  // any value but 0 prints unsigned
  static constexpr int kColumns = 6;
  static constexpr int kColumnChars = 31;

  static DataLogger& Instance();
  ~DataLogger();

  // Opens "/ata1/<name>" (truncating it) and writes the header and the start line; each
  // non-null column name replaces the stored one, cut to 31 characters. -1 when a log is
  // already open, the name is null or the file cannot be created (printed).
  int OpenLog(const char* name, const char* const columns[kColumns] = nullptr);
  // One row stamped with the current video time; -1 when no log is open or the write failed.
  int Log(std::int32_t v1, std::int32_t v2, std::int32_t v3, std::int32_t v4, std::int32_t v5, std::int32_t v6);
  int Log(std::uint32_t v1, std::uint32_t v2, std::uint32_t v3, std::uint32_t v4, std::uint32_t v5, std::uint32_t v6);
  // One row from the pending values, which are then zero again (also after a failure).
  int Log(DataType type);
  // Writes the end line and closes; -1 when no log is open.
  int CloseLog();

  // Values gathered for the next Log(DataType) row.
  std::uint32_t pending[kColumns] = {};

 private:
  DataLogger();
  int WriteLine(int written);
  // One row of `values` stamped with the video time; -1 without a log.
  template <typename T>
  int Row(const char* format, const T (&values)[kColumns]);

  char fileName_[256] = {};
  std::FILE* file_ = nullptr;
  char columns_[kColumns][kColumnChars + 1] = {};
};

// Shell commands: -1 for a null name or an open log.
int startDataLogger(const char* name);
int stopDataLogger();

}  // namespace rc
