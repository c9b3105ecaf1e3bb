#pragma once

#include "Orin/ClassicSet/layouts/TableLayout.h"
#include "Orin/ClassicSet/table/Table.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace suite::display {

// One fixed-column table file of a set folder, read whole through the set library's table
// engine and then handed out one record at a time, like a line reader. Every read request
// (including the one that meets the end) is reported to the counter given to open(). Not
// thread-safe.
class SetTableFile {
 public:
  // Told of every read request, with the file it went to.
  using ReadCounter = std::function<void(const SetTableFile&)>;

  // Reads the file (looked up ignoring letter case) with the layout. False, holding nothing,
  // when it does not exist, is no regular file or cannot be read.
  bool open(const std::filesystem::path& file, const orin::classic::TableLayout& layout, ReadCounter counter = {});
  bool isOpen() const { return table_ != nullptr; }
  void close();

  // True when the file holds no line at all (not even a heading).
  bool hasNoLine() const { return lines_ == 0; }
  // Records (non-blank lines after any heading) in the file.
  std::int32_t count() const { return table_ ? table_->count() : 0; }
  // Reads the heading line of a table whose first line names its columns; false when there
  // is none.
  bool readHeading();
  // The next record, or nothing at the end of the file.
  std::optional<orin::classic::Record> next();
  // The length of the line (without its line end) that holds the record at a 1-based
  // position; 0 for no such record.
  std::size_t lineLength(std::int32_t position) const;
  // The 1-based position of the record that next() returned last.
  std::int32_t position() const { return position_; }
  // Starts reading again at the first line.
  void rewind();

  // The text of a field of a record; an empty text for a field the record does not fill.
  static std::string text(const orin::classic::Record& record, std::string_view field);
  // The names of the columns that the heading line named, in order.
  std::vector<std::string> headingNames(std::size_t layoutFields) const;

  const std::filesystem::path& path() const { return path_; }

 private:
  void countRead() const;

  std::filesystem::path path_;
  std::unique_ptr<orin::classic::Table> table_;
  ReadCounter counter_;
  std::size_t lines_ = 0;
  std::vector<std::size_t> recordLengths_;  // line length of each record, in record order
  std::int32_t position_ = 0;
};

}  // namespace suite::display
