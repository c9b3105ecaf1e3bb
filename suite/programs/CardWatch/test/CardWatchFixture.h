#pragma once
// A facility of boards behind CardWatch's control interfaces, for the window's tests: the
// boards' names, letters and reports, the known images, the active set's CRCs and the
// control center's state, and a record of the subscriptions. The live controls raise
// their events when the test calls them.

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "suite/programs/CardWatch/CardWatchControls.h"

namespace suite::cardwatch::testing {

struct Board {
  std::string name, type = "W";
  bool redundant = false;
  bool silent = false;  // the board status server has no information of it
  std::int16_t expectedCrc = 0x0AAA;
  GeneralInfo general{"RC.SYS", "00000A0A0114", 123, 0, "6.1.1"};
  HelloInfo hello{0x1001, 0, 123};
  CrcInfo crc{0x1234, 0x0AAA};
  MemoryInfo memory{1000, 2000, 3000, 4000};
};

struct Facility {
  std::vector<Board> boards;
  std::vector<SetTables::Image> images{{"RC.SYS", 0x1234}};
  bool activeSet = true, changing = false, centerFails = false;
  std::set<std::int16_t> refuseNotify;  // boards whose StartNotify fails
  std::vector<std::int16_t> subscribed, unsubscribed;
  int centerNotifies = 0, centerStops = 0, refreshes = 0;
  BoardStatus* status = nullptr;
  ControlCenter* center = nullptr;
  std::function<void()> whileCenterLoads;  // what changes between the first reading and the subscriptions
};

class FakeStatus final : public BoardStatus {
 public:
  explicit FakeStatus(Facility& f) : f_(f) { f_.status = this; }
  ~FakeStatus() override { f_.status = nullptr; }
  std::int16_t BoardCount() override { return static_cast<std::int16_t>(f_.boards.size()); }
  std::int32_t StartNotify(std::int16_t b, std::int16_t) override {
    if (f_.refuseNotify.count(b))
      throw std::runtime_error("The board status server refused the subscription");
    f_.subscribed.push_back(b);
    return 100 + b;
  }
  void StopNotify(std::int16_t b, std::int32_t) override { f_.unsubscribed.push_back(b); }
  GeneralInfo GetGeneralInfo(std::int16_t b) override { return board(b).general; }
  MemoryInfo GetMemInfo(std::int16_t b) override { return board(b).memory; }
  CrcInfo GetCRCInfo(std::int16_t b) override { return board(b).crc; }
  HelloInfo GetHelloStatus(std::int16_t b) override { return board(b).hello; }
  void RequestAllBoardInfo() override { ++f_.refreshes; }

 private:
  Board& board(std::int16_t b) {
    auto& found = f_.boards.at(static_cast<std::size_t>(b));
    if (found.silent)
      throw std::runtime_error("no information");
    return found;
  }
  Facility& f_;
};

class FakeTables final : public SetTables {
 public:
  explicit FakeTables(Facility& f) : f_(f) {}
  std::string BoardName(std::int16_t b) override { return f_.boards.at(b).name; }
  std::string BoardType(std::int16_t b) override { return f_.boards.at(b).type; }
  bool IsRedundant(std::int16_t b) override { return f_.boards.at(b).redundant; }
  std::int16_t NumImages() override { return static_cast<std::int16_t>(f_.images.size()); }
  Image GetImage(std::int16_t i) override { return f_.images.at(i); }
  std::int16_t ExpectedCRC(std::int16_t b) override { return f_.boards.at(b).expectedCrc; }

 private:
  Facility& f_;
};

class FakeCenter final : public ControlCenter {
 public:
  explicit FakeCenter(Facility& f) : f_(f) {
    if (f_.centerFails)
      throw std::runtime_error("Server execution failed");
    f_.center = this;
    if (f_.whileCenterLoads)
      f_.whileCenterLoads();
  }
  ~FakeCenter() override {
    if (f_.center == this)
      f_.center = nullptr;
  }
  bool ActiveSetExists() override { return f_.activeSet; }
  bool IsSetChanging() override { return f_.changing; }
  std::int32_t StartNotify(const std::string&) override { return ++f_.centerNotifies; }
  void StopNotify(std::int32_t) override { ++f_.centerStops; }

 private:
  Facility& f_;
};

class FakeControls final : public CardWatchControls {
 public:
  explicit FakeControls(Facility& f) : f_(f) {}
  std::unique_ptr<BoardStatus> MakeBoardStatus() override { return std::make_unique<FakeStatus>(f_); }
  std::unique_ptr<SetTables> MakeSetTables() override { return std::make_unique<FakeTables>(f_); }
  std::unique_ptr<ControlCenter> MakeControlCenter() override { return std::make_unique<FakeCenter>(f_); }

 private:
  Facility& f_;
};

inline Board NamedBoard(const std::string& name, const std::string& type = "W") {
  Board b;
  b.name = name;
  b.type = type;
  return b;
}

}  // namespace suite::cardwatch::testing
