// The hour and minute boxes of the event-log viewer's date filter, typed into: the input is a
// series of texts, each a line whose first byte says which box (hour or minute, start or end
// bound) and whether the text is typed and the box left (the focus lost) or taken by a check.
// Checks: a box always shows two digits of a number its kind admits (0-23, 0-59); a text is
// refused with one message box naming its kind exactly when it is not taken, and the box then
// shows "00"; what a box shows is taken again as it is; the bounds the dialog makes of its boxes
// carry the numbers shown; the filter it was given changes only through OK.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzzCheck.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/JournalViewer/FilterForms.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace journal_filter_times_fuzz {

using suite::journalviewer::DateFilter;
using suite::journalviewer::DateTimeFilterForm;

// The number a box shows, or -1 when it shows no two digits.
int TwoDigits(const std::string& text) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
    return -1;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

}  // namespace journal_filter_times_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace journal_filter_times_fuzz;
  if (size > 512)
    return 0;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  DateFilter filter;
  filter.FilterStart = {2014, 3, 12, 7, 5, 0};
  filter.FilterEnd = {2014, 3, 12, 9, 30, 0};
  filter.NoStartLimit = false;
  const DateFilter given = filter;
  DateTimeFilterForm form(filter, {});
  form.Load();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  while (at < input.size()) {
    const std::size_t end = std::min(input.find('\n', at), input.size());
    const std::uint8_t how = static_cast<std::uint8_t>(input[at]);
    const std::string text(input.substr(at + 1, end > at ? end - at - 1 : 0));
    at = end + 1;
    const bool hour = how & 1;
    const int index = (how >> 1) & 1;
    const bool typed = how & 4;
    auto& box =
        hour ? form.HourEdit[static_cast<std::size_t>(index)] : form.MinuteEdit[static_cast<std::size_t>(index)];
    const int highest = hour ? 23 : 59;
    const std::size_t boxes = ui.shownBoxes().size();
    bool taken;
    if (typed) {
      box.SetText(text);
      box.loseFocus();  // the box checks the text it shows
      taken = ui.shownBoxes().size() == boxes;
    } else {
      taken = hour ? form.LoadHour(text, index) : form.LoadMinute(text, index);
    }
    const int shown = TwoDigits(box.Text());
    fuzz::Require(shown >= 0 && shown <= highest, "a box shows two digits of a number its kind admits");
    if (taken) {
      fuzz::Require(ui.shownBoxes().size() == boxes, "a text taken shows no message");
    } else {
      fuzz::Require(ui.shownBoxes().size() == boxes + 1, "a refused text shows one message");
      const std::string message = ui.shownBoxes().back().text;
      fuzz::Require(message.find(hour ? "invalid hour value" : "invalid minute value") != std::string::npos,
                    "the message names the kind refused");
      fuzz::Require(shown == 0, "a refused text leaves 00");
    }
    const std::string showing = box.Text();
    const bool again = hour ? form.LoadHour(showing, index) : form.LoadMinute(showing, index);
    fuzz::Require(again && box.Text() == showing, "what a box shows is taken again as it is");
    form.AddTimeToDateFilters();
    const auto& bound = index ? form.End : form.Start;
    fuzz::Require((hour ? bound.hour : bound.minute) == shown, "a bound carries the number its box shows");
    fuzz::Require(filter == given, "the filter changes only through OK");
  }
  return 0;
}
