// The storyboard report: metrics per quality of service, the deferred timeline and, in
// detail, which status bits each quality of service has seen.
#include <ctime>
#include <memory>
#include <string>

#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/core/util/semGuard.h"
#include "RouterControl/host/kernel/semLib.h"

namespace rc {
namespace {

const char* const QoSName[Actor::N_QOS] = {"Urgent", "Routine", "Deferred"};

// The status bits in report column order, with their titles.
struct BitColumn {
  std::uint32_t bit;
  const char* title;
};
const BitColumn kBitColumns[] = {
    {Schedule::ACTOR_HELD_OVER, "ACTOR HELDOVER"},
    {Schedule::ACTOR_HELD_OFF, "ACTOR HELDOFF"},
    {Schedule::ACTOR_DELAYED, "ACTOR DELAYED"},
    {Schedule::ACTOR_EXPEDITED, "ACTOR EXPEDITED"},
    {Schedule::ACTOR_DEFERRED, "ACTOR DEFERRED"},
    {Schedule::ACTOR_REJECTED, "ACTOR REJECTED"},
    {Schedule::AGENDA_PREEMPTOR, "AGENDA PREEMPTOR"},
    {Schedule::AGENDA_STRAGGLER, "AGENDA STRAGGLER"},
    {Schedule::DEFERRED_HISTORY, "DEFERRED HISTORY"},
    {Schedule::ROUTINE_OVERBUDGET, "ROUTINE OVERBUDGET"},
    {Schedule::URGENT_OVERBUDGET, "URGENT OVERBUDGET"},
    {Schedule::DEFERRED_OVERBUDGET, "DEFERRED OVERBUDGET"},
    {Schedule::URGENT_OVERLOAD, "URGENT OVERLOAD"},
    {Schedule::DEFERRED_OVERLOAD, "DEFERRED OVERLOAD"},
    {Schedule::ROUTINE_Q_OVERFLOW, "ROUTINE Q OVERFLOW"},
    {Schedule::URGENT_Q_OVERFLOW, "URGENT Q OVERFLOW"},
    {Schedule::DEFERRED_Q_OVERFLOW, "DEFERRED Q OVERFLOW"},
    {Schedule::TIMELINE_OVERFLOW, "TIMELINE OVERFLOW"},
};
constexpr int kHeaderLines = 19;
constexpr std::size_t kCountColumn = 21;
constexpr std::size_t kFirstBitColumn = 25;

// The board's local date and time, as timeShow shows it (at most 80 characters).
void PrintDate(std::FILE* out, std::time_t seconds) {
  std::fputs(LocalTime::Format("%x %X", seconds).substr(0, 80).c_str(), out);
}

void PrintBitHeader(std::FILE* out) {
  std::string columns[1 + std::size(kBitColumns)];
  std::size_t positions[1 + std::size(kBitColumns)];
  columns[0] = "FRAMES RESCHEDULED";
  positions[0] = kCountColumn;
  for (std::size_t i = 0; i < std::size(kBitColumns); ++i) {
    columns[i + 1] = kBitColumns[i].title;
    positions[i + 1] = kFirstBitColumn + 2 * i;
  }
  // Each title reads downwards, one letter per line and a blank line between words, with
  // the last letters on the last line.
  for (int line = 0; line < kHeaderLines; ++line) {
    std::string text(kFirstBitColumn + 2 * std::size(kBitColumns), ' ');
    if (line == kHeaderLines - 1)
      text.replace(0, 15, "   QoS   Status");
    for (std::size_t c = 0; c < std::size(columns); ++c) {
      const int index = line - (kHeaderLines - static_cast<int>(columns[c].size()));
      if (index >= 0)
        text[positions[c]] = columns[c][static_cast<std::size_t>(index)];
    }
    text.erase(text.find_last_not_of(' ') + 1);
    std::fprintf(out, "%s\n", text.c_str());
  }
  std::fputs("-------- ---------- --- +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+\n", out);
}

}  // namespace

void Schedule::Show(int detail, std::FILE* out) const {
  std::array<Metrics, Actor::N_QOS> counts;
  std::unique_ptr<Heap<Agenda>> copy;
  {
    SemGuard guard(lock);
    counts = metrics;
    copy = std::make_unique<Heap<Agenda>>(timeline);
  }

  std::fputs("Storyboard --------------------------------------- ", out);
  PrintDate(out, static_cast<std::time_t>(coreServices().calendarSeconds()));
  std::fputs("\n\n", out);
  std::fputs("   QoS   Scheduled Rejected   Removed     Run    Status Bits\n", out);
  std::fputs("-------- --------- --------- --------- --------- -----------\n", out);
  for (int q = 0; q < Actor::N_QOS; ++q) {
    const Cast* director = q == Actor::ROUTINE ? routineDirector : urgentDirector;
    const unsigned long run = director == nullptr ? 0 : director->ActorsRun(static_cast<Actor::QoS>(q));
    std::fprintf(out, "%-8s %9lu %9lu %9lu %9lu  0x%08lx\n", QoSName[q],
                 static_cast<unsigned long>(counts[q].scheduled), static_cast<unsigned long>(counts[q].rejected),
                 static_cast<unsigned long>(counts[q].removed), run, static_cast<unsigned long>(counts[q].statusBits));
  }
  std::fputs("\n", out);

  if (copy->Count() == 0) {
    std::fputs("No deferred events\n", out);
  } else {
    std::fprintf(out, "Deferred Timeline (%d used out of %d available times):\n\n", copy->Count(), kTimeline);
    std::fputs("   Date         Time    Actors\n", out);
    std::fputs("----------- ----------- ------\n", out);
    Heap<Agenda> walk(*copy);
    while (const Agenda* agenda = walk.Remove()) {
      PrintDate(out, static_cast<std::time_t>(agenda->time.seconds));
      std::fprintf(out, ":%02u    %d\n", static_cast<unsigned>(agenda->time.frame), agenda->actors.Count());
    }
  }
  std::fputs("\n", out);

  if (detail == 0)
    return;
  PrintBitHeader(out);
  for (int q = 0; q < Actor::N_QOS; ++q) {
    std::string cells;
    for (const auto& column : kBitColumns) {
      cells += '|';
      cells += (counts[q].statusBits & column.bit) ? 'X' : ' ';
    }
    cells += '|';
    std::fprintf(out, "%8s 0x%08lx %3hu %s\n", QoSName[q], static_cast<unsigned long>(counts[q].statusBits),
                 static_cast<unsigned short>(counts[q].statusBits & FRAMES_RESCHEDULED), cells.c_str());
  }
}

}  // namespace rc
