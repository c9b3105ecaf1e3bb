// Any bytes as a stored record of the event-log database: the first byte picks a board
// information type (or a board error or suite error message), the rest is the value. Every
// formatter gives a line or nothing, reads nothing past the value, and a line holds the
// time cells and the kind's own cells. The same bytes as a live board event's values make a
// record image of the type's size.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzzCheck.h"
#include "suite/programs/JournalViewer/BoardRecords.h"
#include "suite/programs/JournalViewer/EventRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::journalviewer;
  if (size < 2)
    return 0;
  // The value in a buffer of its own size, so that a read beyond it is caught.
  std::vector<std::uint8_t> value(data + 2, data + size);
  const std::span<const std::uint8_t> bytes(value);
  NameCacheSet names;
  names[NameCacheSet::Boards].assign({"CP1", "CP2"});
  const BoardEvent event{{2014, 3, 12, 7, 15, 3}, data[1], data[1] % 3};
  const int types[] = {1, 2, 4, 8, 16, 32};
  const auto cells = [](const std::string& s) { return std::count(s.begin(), s.end(), '\t') + 1; };
  switch (data[0] % 8) {
    case 6: {
      auto text = ErrorMessageText(bytes);
      auto row = FormatErrorStatusRow(names, {event.time, 0, static_cast<std::int16_t>(event.board), text});
      fuzz::Require(row.has_value(), "an error row is always shown");
      FormatErrorEventLine(names, {event.time, 0, static_cast<std::int16_t>(event.board), text});
      break;
    }
    case 7:
      fuzz::Require(FormatSuiteErrorEventLine(event.time, 0, bytes).rfind("12Mar14 07:15:03\t", 0) == 0,
                    "a suite error line starts with its time");
      break;
    default: {
      const int type = types[data[0] % 8];
      const auto* layout = LayoutOfInfoType(type);
      auto image = RecordImage(*layout, bytes);
      fuzz::Require(image.size() == static_cast<std::size_t>(layout->imageSize), "the image has its record's size");
      auto row = FormatBoardRow(*layout, names, event, image);
      fuzz::Require(!row || cells(*row) == static_cast<long>(3 + layout->fields.size()) ||
                        std::count(bytes.begin(), bytes.end(), '\t') > 0,
                    "a board row holds its columns");
      // The same bytes as a live event's values: texts whole, numbers from the bytes in turn.
      std::vector<LiveField> values;
      std::size_t at = 0;
      for (const auto& f : layout->fields) {
        if (f.form == FieldForm::Text || f.form == FieldForm::Ethernet)
          values.emplace_back(std::string(value.begin(), value.end()));
        else
          values.emplace_back(std::int64_t{at < value.size() ? static_cast<std::int8_t>(value[at++]) * 4099 : 0});
      }
      fuzz::Require(LiveRecordImage(*layout, values).size() == static_cast<std::size_t>(layout->imageSize),
                    "a live image has its record's size");
      auto line = FormatBoardEventLine(names, event, type, bytes);
      fuzz::Require(line.has_value() == (!bytes.empty() && event.board < 2), "a line exactly for a named board");
    }
  }
  return 0;
}
