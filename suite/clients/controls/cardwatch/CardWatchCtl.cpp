#include "suite/clients/controls/cardwatch/CardWatchCtl.h"
#include "suite/lib/requests/BoardStatRequests.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

namespace {

constexpr std::uint16_t kGeneral = 0x01, kMemory = 0x02, kCrc = 0x04, kRemap = 0x08, kIoSet = 0x10, kHallo = 0x20,
                        kPendingReboot = 0x40;

template <typename Reader>
std::span<const std::uint8_t> bytes(const Reader& data) {
  return {data.begin(), data.size()};
}

// A memory figure as the automation members and events carry it: a 32-bit long holding
// the unsigned value's bits (C++ callers read the unsigned value from MemoryInfo).
Variant MemoryLong(std::uint32_t value) {
  return Variant::long_(static_cast<std::int32_t>(value));
}

}  // namespace

CardWatchCtl::CardWatchCtl()
    : server_("Corvane.Board.Status.Server", "CardWatchServer"), sink_([this](const BoardNotice& n) { raise(n); }) {}

std::int16_t CardWatchCtl::BoardCount() {
  std::int16_t n = 0;
  server_.call(
      "Could not get the number of boards.", [](auto& c) { return c.getNumBoardsRequest(); },
      [&](auto& r) { n = r.getNumBoards(); });
  return n;
}

std::int32_t CardWatchCtl::StartNotify(std::int16_t board, std::int16_t mask) {
  server_.get();
  sink_.make();
  return clientkit::Ask<std::int32_t>(
      server_, "Failed to start the board notifications.",
      [&](auto& c) {
        return requests::BoardStatRequests::Advise(c, sink_.client(), board, static_cast<std::uint16_t>(mask));
      },
      [](auto& r) { return r.getCookie(); });
}

void CardWatchCtl::StopNotify(std::int16_t board, std::int32_t cookie) {
  server_.call(
      "Failed to stop the board notifications.",
      [&](auto& c) { return requests::BoardStatRequests::Unadvise(c, board, cookie); }, [](auto&) {});
}

GeneralInfo CardWatchCtl::GetGeneralInfo(std::int16_t board) {
  GeneralInfo info;
  server_.call(
      "Could not get the board's general information.",
      [&](auto& c) {
        auto r = c.getGeneralInfoRequest();
        r.setBoardNum(board);
        return r;
      },
      [&](auto& r) { info = ReadGeneralInfo(bytes(r.getGeneralInfo())); });
  return info;
}

MemoryInfo CardWatchCtl::GetMemInfo(std::int16_t board) {
  MemoryInfo info;
  server_.call(
      "Could not get the board's memory information.",
      [&](auto& c) {
        auto r = c.getMemInfoRequest();
        r.setBoardNum(board);
        return r;
      },
      [&](auto& r) { info = ReadMemoryInfo(bytes(r.getMemInfo())); });
  return info;
}

CrcInfo CardWatchCtl::GetCRCInfo(std::int16_t board) {
  CrcInfo info;
  server_.call(
      "Could not get the board's CRC information.",
      [&](auto& c) {
        auto r = c.getCrcInfoRequest();
        r.setBoardNum(board);
        return r;
      },
      [&](auto& r) { info = ReadCrcInfo(bytes(r.getCrcInfo())); });
  return info;
}

HelloInfo CardWatchCtl::GetHelloStatus(std::int16_t board) {
  HelloInfo info;
  server_.call(
      "Could not get the board's hello status.",
      [&](auto& c) {
        auto r = c.getHelloInfoRequest();
        r.setBoardNum(board);
        return r;
      },
      [&](auto& r) { info = ReadHelloInfo(bytes(r.getHalloInfo())); });
  return info;
}

void CardWatchCtl::RequestAllBoardInfo() {
  server_.call(
      "Could not ask the boards for their information.", [](auto& c) { return c.requestAllBoardInfoRequest(); },
      [](auto&) {});
}

PendingRebootInfo CardWatchCtl::GetPendingRebootInfo(std::int16_t board) {
  const std::string own = "Could not get the board's pending reboot information.";
  auto stat3 = server_.other<schema::IBoardStat3>(own);
  PendingRebootInfo info;
  server_.call(
      stat3, own,
      [&](auto& c) {
        auto r = c.getPendingRebootInfoRequest();
        r.setBoardNum(board);
        return r;
      },
      [&](auto& r) { info = ReadPendingRebootInfo(bytes(r.getPendingRebootInfo())); });
  return info;
}

void CardWatchCtl::RequestBoardInfo(std::int16_t board) {
  const std::string own = "Could not ask the board for its information.";
  auto stat2 = server_.other<schema::IBoardStat2>(own);
  server_.call(
      stat2, own,
      [&](auto& c) {
        auto r = c.requestBoardInfoRequest();
        r.setBoardNum(board);
        return r;
      },
      [](auto&) {});
}

void CardWatchCtl::raise(const BoardNotice& n) {
  const double time = OleDate(n.time);
  const auto b = Variant::integer(n.board);
  const auto i = [](std::int16_t v) { return Variant::integer(v); };
  const auto l = [](std::int32_t v) { return Variant::long_(v); };
  switch (n.infoType) {
    case kMemory: {
      const auto m = ReadMemoryInfo(n.info);
      on.Memory(n.board, m, time);
      raised(1, {b, MemoryLong(m.app), MemoryLong(m.heap), MemoryLong(m.list), MemoryLong(m.persistent),
                 Variant::date(time)});
      break;
    }
    case kCrc: {
      const auto c = ReadCrcInfo(n.info);
      on.Crc(n.board, c, time);
      raised(2, {b, i(c.code), i(c.config), Variant::date(time)});
      break;
    }
    case kHallo: {
      const auto h = ReadHelloInfo(n.info);
      on.Hello(n.board, h, time);
      raised(3, {b, i(h.state), i(h.timeSource), l(h.ticks), Variant::date(time)});
      break;
    }
    case kGeneral: {
      const auto g = ReadGeneralInfo(n.info);
      on.General(n.board, g, time);
      raised(4, {b, Variant::text(g.appName), Variant::text(g.address), l(g.ticks), Variant::text(g.version),
                 Variant::date(time)});
      break;
    }
    case kRemap: {
      const auto r = ReadRemapInfo(n.info);
      on.Remap(n.board, r, time);
      raised(5, {b, i(r.inputRemap), i(r.outputRemap), i(r.inputCrc), i(r.outputCrc), i(r.inputError), i(r.outputError),
                 Variant::date(time)});
      break;
    }
    case kIoSet: {
      const auto s = ReadIoSetInfo(n.info);
      on.IoSet(n.board, s, time);
      raised(6, {b, i(s.table), i(s.error), i(s.crc), Variant::date(time)});
      break;
    }
    case kPendingReboot: {
      const auto p = ReadPendingRebootInfo(n.info);
      on.PendingReboot(n.board, p, time);
      raised(7, {b, i(p.code), i(p.config), Variant::date(time)});
      break;
    }
    default:
      break;  // a kind this control does not raise
  }
}

clientkit::Dispatch CardWatchCtl::dispatch() {
  using clientkit::MemberKind;
  using clientkit::Param;
  using clientkit::withOut;
  using Args = std::span<const Variant>;
  using Outs = std::span<Variant>;
  const auto integer = VarType::Integer;
  const auto long_ = VarType::Long;
  const auto text = VarType::String;
  const Param board{"board", integer};
  const auto out = [](const char* name, VarType type) { return Param{name, type, true}; };
  const auto date = Param{"time", VarType::Date};
  return clientkit::Dispatch(
      {
          {1, "BoardCount", MemberKind::Get, {}, integer, [this](Args) { return Variant::integer(BoardCount()); }},
          {2,
           "StartNotify",
           MemberKind::Method,
           {board, {"mask", integer}},
           long_,
           [this](Args a) { return Variant::long_(StartNotify(a[0].toInteger(), a[1].toInteger())); }},
          {3,
           "StopNotify",
           MemberKind::Method,
           {board, {"cookie", long_}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { StopNotify(a[0].toInteger(), a[1].toLong()); })},
          {4,
           "GetGeneralInfo",
           MemberKind::Method,
           {board, out("appName", text), out("brdAddr", text), out("ticks", long_), out("flag", integer),
            out("version", text)},
           VarType::Empty,
           nullptr,
           withOut([this](Outs a) {
             const auto g = GetGeneralInfo(a[0].toInteger());
             a[1] = Variant::text(g.appName);
             a[2] = Variant::text(g.address);
             a[3] = Variant::long_(g.ticks);
             a[4] = Variant::integer(g.debugFlag);
             a[5] = Variant::text(g.version);
           })},
          {5,
           "GetMemInfo",
           MemberKind::Method,
           {board, out("appMemAvail", long_), out("heapMemAvail", long_), out("listMemAvail", long_),
            out("PMEMAvail", long_)},
           VarType::Empty,
           nullptr,
           withOut([this](Outs a) {
             const auto m = GetMemInfo(a[0].toInteger());
             a[1] = MemoryLong(m.app);
             a[2] = MemoryLong(m.heap);
             a[3] = MemoryLong(m.list);
             a[4] = MemoryLong(m.persistent);
           })},
          {6,
           "GetCRCInfo",
           MemberKind::Method,
           {board, out("appCRC", integer), out("configCRC", integer)},
           VarType::Empty,
           nullptr,
           withOut([this](Outs a) {
             const auto c = GetCRCInfo(a[0].toInteger());
             a[1] = Variant::integer(c.code);
             a[2] = Variant::integer(c.config);
           })},
          {7,
           "GetHelloStatus",
           MemberKind::Method,
           {board, out("state", integer), out("timeSource", integer), out("ticks", long_)},
           VarType::Empty,
           nullptr,
           withOut([this](Outs a) {
             const auto h = GetHelloStatus(a[0].toInteger());
             a[1] = Variant::integer(h.state);
             a[2] = Variant::integer(h.timeSource);
             a[3] = Variant::long_(h.ticks);
           })},
          {8, "RequestAllBoardInfo", MemberKind::Method, {}, VarType::Empty, clientkit::noResult([this](Args) {
             RequestAllBoardInfo();
           })},
          {12,
           "GetPendingRebootInfo",
           MemberKind::Method,
           {board, out("codePending", integer), out("configPending", integer)},
           VarType::Empty,
           nullptr,
           withOut([this](Outs a) {
             const auto p = GetPendingRebootInfo(a[0].toInteger());
             a[1] = Variant::integer(p.code);
             a[2] = Variant::integer(p.config);
           })},
          {13, "RequestBoardInfo", MemberKind::Method, {board}, VarType::Empty, clientkit::noResult([this](Args a) {
             RequestBoardInfo(a[0].toInteger());
           })},
      },
      {
          {1,
           "MemoryInfo",
           {board,
            {"appMemAvail", long_},
            {"heapMemAvail", long_},
            {"listMemAvail", long_},
            {"PMEMAvail", long_},
            date}},
          {2, "CRCInfo", {board, {"appCRC", integer}, {"configCRC", integer}, date}},
          {3, "HelloStatus", {board, {"state", integer}, {"timeSource", integer}, {"ticks", long_}, date}},
          {4, "GeneralInfo", {board, {"appName", text}, {"brdAddr", text}, {"ticks", long_}, {"version", text}, date}},
          {5,
           "RemapInfo",
           {board,
            {"inputRemap", integer},
            {"outputRemap", integer},
            {"inputCRC", integer},
            {"outputCRC", integer},
            {"inputError", integer},
            {"outputError", integer},
            date}},
          {6, "IOSetInfo", {board, {"ioSetTable", integer}, {"ioSetError", integer}, {"ioSetCRC", integer}, date}},
          {7, "PendingReboot", {board, {"codePending", integer}, {"configPending", integer}, date}},
      });
}

}  // namespace suite::controls
