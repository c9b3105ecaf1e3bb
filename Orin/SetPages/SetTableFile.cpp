#include "Orin/SetPages/SetTableFile.h"

#include "Orin/ClassicSet/folder/FileIo.h"
#include "Orin/ClassicSet/folder/SetPaths.h"
#include "Orin/ClassicSet/table/Text.h"

#include <system_error>

namespace suite::display {

namespace fs = std::filesystem;
using namespace orin::classic;

bool SetTableFile::open(const fs::path& file, const TableLayout& layout, ReadCounter counter) {
  close();
  path_ = paths::resolve(file.parent_path(), file.filename().string());
  std::error_code ec;
  if (!fs::is_regular_file(path_, ec))
    return false;
  std::string bytes;
  if (!fileio::readFile(path_, bytes))
    return false;
  table_ = buildTable(layout, path_.filename().string());
  if (!table_->parse(bytes)) {
    table_.reset();
    return false;
  }
  // The records are the lines the table engine takes: those after the heading or header,
  // without the blank ones where the layout skips them.
  const auto lines = fileio::splitLines(bytes);
  lines_ = lines.size();
  std::size_t first = 0;
  if (layout.hasExtraFields)
    first = 1;
  else if (layout.hasHeader)
    first = static_cast<std::size_t>(table_->headerSize());
  for (std::size_t i = first; i < lines.size(); ++i)
    if (!layout.ignoreBlankLines || !txt::isBlank(lines[i]))
      recordLengths_.push_back(lines[i].size());
  counter_ = std::move(counter);
  position_ = 0;
  return true;
}

void SetTableFile::close() {
  table_.reset();
  lines_ = 0;
  recordLengths_.clear();
  position_ = 0;
}

void SetTableFile::countRead() const {
  if (counter_)
    counter_(*this);
}

bool SetTableFile::readHeading() {
  countRead();
  return lines_ > 0;
}

std::optional<Record> SetTableFile::next() {
  countRead();
  if (!table_ || position_ >= table_->count())
    return std::nullopt;
  return table_->item(++position_);
}

std::size_t SetTableFile::lineLength(std::int32_t position) const {
  if (position < 1 || static_cast<std::size_t>(position) > recordLengths_.size())
    return 0;
  return recordLengths_[static_cast<std::size_t>(position - 1)];
}

void SetTableFile::rewind() {
  position_ = 0;
}

std::string SetTableFile::text(const Record& record, std::string_view field) {
  return record.field(field).toText();
}

std::vector<std::string> SetTableFile::headingNames(std::size_t layoutFields) const {
  std::vector<std::string> names;
  if (!table_)
    return names;
  const auto fields = table_->fields();
  for (std::size_t i = layoutFields; i < fields.size(); ++i) names.push_back(fields[i]);
  return names;
}

}  // namespace suite::display
