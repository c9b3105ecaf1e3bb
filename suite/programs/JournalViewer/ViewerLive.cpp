// The live displays' feeds: the hidden notify windows of the four status controls, who
// holds them, and the controls' events added row by row to the live displays.
#include <cmath>
#include <ctime>
#include <variant>

#include "suite/programs/JournalViewer/BoardRecords.h"
#include "suite/programs/JournalViewer/EventRecords.h"
#include "suite/programs/JournalViewer/RowText.h"
#include "suite/programs/JournalViewer/Viewer.h"

namespace suite::journalviewer {

namespace {

struct FeedNames {
  const char* form;
  const char* control;
  const char* start;
  const char* stop;
};
// By feed, in the order they are taken.
constexpr FeedNames kFeeds[] = {
    {"BoardNotifyForm", "CardWatchCtl", "StartNotify", "StopNotify"},
    {"ErrorNotifyForm", "FaultStatCtl", "StartNotify", "StopNotify"},
    {"MachineNotifyForm", "DeckStatCtl", "StartNotify", "StopNotify"},
    {"RouterNotifyForm", "MatrixStatusCtl", "StartNotifyAll", "StopNotifyAll"},
};

// An OLE date (days since 30 December 1899, UTC) as the local date-time to the second.
DateTime LocalTimeOf(double oleDate) {
  const auto seconds = static_cast<std::time_t>(std::floor((oleDate - 25569.0) * 86400.0));
  std::tm tm{};
  ::localtime_r(&seconds, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

void Viewer::StartStopFeeds(bool start, int n) {
  auto& s = slot(n);
  const auto* kind = KindOfScreen(s.Screen);
  if (!kind) {
    ShowMessage("DisplayStaticInfo: Unrecognized screen=" + s.Screen + ".");
    return;
  }
  for (auto feed : kind->feeds) {
    auto& held = s.HeldFeeds[static_cast<std::size_t>(feed)];
    if (start && !held) {
      held = LoadNotifyForm(feed);
    } else if (!start && held) {
      // Only a feed the display took is released: a failed load was never counted.
      held = false;
      ReleaseNotifyForm(feed);
    }
  }
}

bool Viewer::LoadNotifyForm(Feed feed) {
  const auto i = static_cast<std::size_t>(feed);
  const auto& names = kFeeds[i];
  if (FeedUsers[i] == 0) {
    std::unique_ptr<StatusFeed> control;
    try {
      if (options_.links.feed)
        control = options_.links.feed(feed, *this);
    } catch (const std::exception&) {
      control.reset();
    }
    if (!control) {
      ShowMessage(std::string("Unable to load ") + names.control + " ActiveX Control");
      return false;
    }
    auto form = std::make_unique<NotifyForm>(names.form, std::move(control));
    form->Load();
    try {
      form->NotifyCookie = form->feed->Start();
    } catch (const std::exception&) {
      // The window stays loaded and counted; it receives no events.
      ShowMessage(std::string("Failed in call to ") + names.control + "." + names.start + "().");
    }
    notifyForms_[i] = std::move(form);
  }
  ++FeedUsers[i];
  return true;
}

void Viewer::ReleaseNotifyForm(Feed feed) {
  const auto i = static_cast<std::size_t>(feed);
  if (FeedUsers[i] > 0)
    --FeedUsers[i];
  if (FeedUsers[i] > 0 || !notifyForms_[i])
    return;
  auto form = std::move(notifyForms_[i]);
  if (form->NotifyCookie != -1) {
    try {
      form->feed->Stop(form->NotifyCookie);
    } catch (const std::exception&) {
      ShowMessage(std::string("Failed in call to ") + kFeeds[i].control + "." + kFeeds[i].stop + "().");
    }
  }
  form->Unload();
}

void Viewer::deliver(Kind own,
                     const std::function<std::optional<std::string>(const NameCacheSet&, bool allEvents)>& format) {
  for (int n = 1; n <= DisplayCount(); ++n) {
    auto& s = slot(n);
    if (!s.InUse || !s.IsDynamic || !s.Window)
      continue;
    const auto* kind = KindOfScreen(s.Screen);
    if (!kind || (kind->kind != own && kind->kind != Kind::AllEvents))
      continue;
    const bool all = kind->kind == Kind::AllEvents;
    if (!all && own == Kind::ErrorStatus)
      s.Window->Grid1.SetColAlignment(3, 1);
    if (auto line = format(s.Names, all))
      AppendDynamicRow(n, *line);
  }
}

void Viewer::deliverBoard(int infoType, std::int16_t board, double date_time, const std::vector<std::uint8_t>& image) {
  const auto* layout = LayoutOfInfoType(infoType);
  Kind own = Kind::GeneralBoard;
  for (const auto& k : Kinds())
    if (k.infoType == infoType)
      own = k.kind;
  const BoardEvent event{LocalTimeOf(date_time), MillisecondsOf(date_time), board};
  deliver(own, [&](const NameCacheSet& names, bool all) {
    return all ? FormatBoardEventLine(*layout, names, event, image) : FormatBoardRow(*layout, names, event, image);
  });
}

void Viewer::UpdateDynamicGeneralBoardViews(std::int16_t board_num, const std::string& appName,
                                            const std::string& brdAddr, std::int32_t ticks, const std::string& version,
                                            double date_time) {
  // The event carries no debug flag: 0. The All Events line shows no version.
  deliverBoard(1, board_num, date_time,
               LiveRecordImage(*LayoutOfInfoType(1), {appName, brdAddr, std::int64_t{ticks}, std::int64_t{0}, version}));
}

void Viewer::UpdateDynamicMemBoardViews(std::int16_t board_num, std::uint32_t AppMemAvail, std::uint32_t heapMemAvail,
                                        std::uint32_t listMemAvail, std::uint32_t PMEMAvail, double date_time) {
  deliverBoard(2, board_num, date_time,
               LiveRecordImage(*LayoutOfInfoType(2), {std::int64_t{AppMemAvail}, std::int64_t{heapMemAvail},
                                                std::int64_t{listMemAvail}, std::int64_t{PMEMAvail}}));
}

void Viewer::UpdateDynamicCrcBoardViews(std::int16_t board_num, std::int16_t appCRC, std::int16_t configCRC,
                                        double date_time) {
  deliverBoard(4, board_num, date_time,
               LiveRecordImage(*LayoutOfInfoType(4), {std::int64_t{appCRC}, std::int64_t{configCRC}}));
}

void Viewer::UpdateDynamicRemapBoardViews(std::int16_t board_num, std::int16_t inputRemap, std::int16_t outputRemap,
                                          std::int16_t inputCRC, std::int16_t outputCRC, std::int16_t inputError,
                                          std::int16_t outputError, double date_time) {
  deliverBoard(8, board_num, date_time,
               LiveRecordImage(*LayoutOfInfoType(8), {std::int64_t{inputRemap}, std::int64_t{outputRemap},
                                                std::int64_t{inputCRC}, std::int64_t{outputCRC},
                                                std::int64_t{inputError}, std::int64_t{outputError}}));
}

void Viewer::UpdateDynamicIosetBoardViews(std::int16_t board_num, std::int16_t ioSetTable, std::int16_t ioSetError,
                                          std::int16_t ioSetCRC, double date_time) {
  deliverBoard(16, board_num, date_time,
               LiveRecordImage(*LayoutOfInfoType(16),
                         {std::int64_t{ioSetTable}, std::int64_t{ioSetError}, std::int64_t{ioSetCRC}}));
}

void Viewer::UpdateDynamicHalloBoardViews(std::int16_t board_num, std::int16_t rsp_code, std::int16_t time_source,
                                          std::int32_t ticks, double date_time) {
  deliverBoard(32, board_num, date_time,
               LiveRecordImage(*LayoutOfInfoType(32), {std::int64_t{rsp_code}, std::int64_t{time_source}, std::int64_t{ticks}}));
}

void Viewer::UpdateDynamicErrorViews(std::int16_t board_num, std::int32_t, const std::string& msg, double date_time) {
  const ErrorEvent e{LocalTimeOf(date_time), MillisecondsOf(date_time), board_num, msg};
  deliver(Kind::ErrorStatus, [&](const NameCacheSet& names, bool all) {
    return all ? FormatErrorEventLine(names, e) : FormatErrorStatusRow(names, e);
  });
}

void Viewer::UpdateDynamicMachineViews(std::int16_t machine_num, std::int16_t machine_state, double date_time) {
  const MachineEvent e{LocalTimeOf(date_time), MillisecondsOf(date_time), machine_num, machine_state};
  deliver(Kind::MachineStatus, [&](const NameCacheSet& names, bool all) {
    return all ? FormatMachineEventLine(names, e) : FormatMachineStatusRow(names, e);
  });
}

void Viewer::UpdateDynamicRouterViews(std::int16_t outp, std::int16_t inp, std::int16_t lev, std::int16_t flg,
                                      std::int16_t pnl, std::int16_t rsp_code, double date_time) {
  // The formatters take output, level, input in that order.
  const RouterEvent e{LocalTimeOf(date_time), MillisecondsOf(date_time), outp, lev, inp, flg, pnl, rsp_code};
  deliver(Kind::RouterStatus, [&](const NameCacheSet& names, bool all) {
    return all ? FormatRouterEventLine(names, e) : FormatRouterStatusRow(names, e);
  });
}

}  // namespace suite::journalviewer
