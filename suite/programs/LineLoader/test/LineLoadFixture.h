#pragma once
// LineLoader's controls for the window's tests: boards with letters, port-7 protocols and
// state words, a record of the downloads commanded and of the set-change registration.

#include <stdexcept>
#include <string>
#include <vector>

#include "suite/programs/LineLoader/LineLoadControls.h"

namespace suite::lineloader::testing {

struct Board {
  std::string name, type;
  std::int16_t port7 = 0;
  std::int16_t state = 0x1001;
};

struct Facility {
  std::vector<Board> boards;
  bool activeSet = true, linkFails = false;
  std::string root;  // the registry's installation root; empty: none
  std::string refuse;  // Download raises this when not empty
  struct Download {
    std::int16_t length;
    std::string name;
    std::int32_t board;
  };
  std::vector<Download> downloads;
  int notifies = 0, stops = 0;
  SetChangeLink* link = nullptr;
};

class FakeBoards final : public BoardControls {
 public:
  explicit FakeBoards(Facility& f) : f_(f) {}
  std::int16_t NumBoards() override { return static_cast<std::int16_t>(f_.boards.size()); }
  std::string BoardName(std::int16_t b) override { return f_.boards.at(b).name; }
  std::string BoardType(std::int16_t b) override { return f_.boards.at(b).type; }
  std::int16_t Protocol(std::int16_t b, std::int16_t port) override { return port == 7 ? f_.boards.at(b).port7 : 0; }
  void HelloStatus(std::int16_t b, std::int16_t& state, std::int16_t&, std::int32_t&) override {
    state = f_.boards.at(b).state;
  }
  std::int32_t BoardAddress(std::int16_t b) override { return 0x1401010A + b; }
  void Download(std::int16_t length, const std::string& name, std::int32_t board) override {
    if (!f_.refuse.empty())
      throw std::runtime_error(f_.refuse);
    f_.downloads.push_back({length, name, board});
  }

 private:
  Facility& f_;
};

class FakeLink final : public SetChangeLink {
 public:
  explicit FakeLink(Facility& f) : f_(f) {
    if (f_.linkFails)
      throw std::runtime_error("Server execution failed");
    f_.link = this;
  }
  ~FakeLink() override {
    if (f_.link == this)
      f_.link = nullptr;
  }
  bool ActiveSetExists() override { return f_.activeSet; }
  std::int32_t StartNotify(const std::string&) override { return ++f_.notifies; }
  void StopNotify(std::int32_t) override { ++f_.stops; }

 private:
  Facility& f_;
};

class FakeControls final : public LineLoadControls {
 public:
  explicit FakeControls(Facility& f) : f_(f) {}
  std::unique_ptr<BoardControls> MakeBoardControls() override { return std::make_unique<FakeBoards>(f_); }
  std::unique_ptr<SetChangeLink> MakeSetChangeLink() override { return std::make_unique<FakeLink>(f_); }
  std::string InstallationRootValue() override { return f_.root; }

 private:
  Facility& f_;
};

}  // namespace suite::lineloader::testing
